/*
 * Reads a colour from a hex string or a number array into the same four float channels, and throws
 * FieldError for other shapes.
 */
#include "platform/FieldTraits.h"

namespace wob {

void FieldTraits<Color>::Read(Color& out, const nlohmann::json& j, const PathResolver&) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
               s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!hex) throw FieldError("expected a colour \"#rrggbb\", got " + Excerpt(j));
    // The check above has proved the digits to be hex, so stoi cannot throw here; "#ff8000" gives
    // 1, 128/255 and 0, with alpha 1.
    auto byte = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
    out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    return;
  }
  // Alpha keeps its 1 when the array holds just three numbers.
  float v[4] = {1, 1, 1, 1};
  ReadNumbers(v, 4, j, {3, 4}, "a colour [r, g, b] or [r, g, b, a]");
  out = {v[0], v[1], v[2], v[3]};
}

}  // namespace wob
