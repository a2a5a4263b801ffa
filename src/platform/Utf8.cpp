/*
 * Checks and trims UTF-8 by walking it one character at a time, where a length of 0 from
 * CharLength ends the walk: IsUtf8 then rejects the text, CutUtf8 keeps what came before.
 */
#include "platform/Utf8.h"

namespace wob {
namespace {

// The length of the well-formed character at the start of `t`, or 0.
size_t CharLength(std::string_view t) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(t[i]); };
  const auto tail = [&](size_t i) { return i < t.size() && (b(i) & 0xC0) == 0x80; };
  // Read without a bounds check, so `t` must not be empty; both callers make sure of that.
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return tail(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!tail(1) || !tail(2)) return 0;
    if (c == 0xE0 && b(1) < 0xA0) return 0;   // overlong
    if (c == 0xED && b(1) >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!tail(1) || !tail(2) || !tail(3)) return 0;
    if (c == 0xF0 && b(1) < 0x90) return 0;   // overlong
    if (c == 0xF4 && b(1) >= 0x90) return 0;  // past U+10FFFF
    return 4;
  }
  return 0;
}

}  // namespace

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const size_t n = CharLength(text);
    if (n == 0) return false;
    text.remove_prefix(n);
  }
  return true;
}

std::string CutUtf8(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  size_t end = 0;
  while (end < text.size()) {
    const size_t n = CharLength(text.substr(end));
    // With maxBytes 2, "a" and a two-byte character give 1 + 2 > 2, so only "a" is kept. The dots
    // are added on top of maxBytes.
    if (n == 0 || end + n > maxBytes) break;
    end += n;
  }
  return std::string(text.substr(0, end)) + "...";
}

}  // namespace wob
