#pragma once

#include <string>
#include <string_view>

#include "platform/DataFile.h"
#include "platform/FieldTraits.h"

namespace wob {

// A name that scene data may only give from a known set (a primitive mesh, a sound clip):
// a misspelt one is refused at load instead of drawing or sounding nothing. Reads and
// compares like the string it holds. `Known` says which names are valid; "" always is.
template <class Known>
struct ResourceName {
  std::string name;

  ResourceName() = default;
  ResourceName(const char* n) : name(n) {}
  ResourceName(std::string n) : name(std::move(n)) {}
  operator const std::string&() const { return name; }
  const std::string& str() const { return name; }
  bool empty() const { return name.empty(); }
  bool operator==(const ResourceName&) const = default;
  bool operator==(std::string_view other) const { return name == other; }
};

template <class Known>
struct FieldTraits<ResourceName<Known>> {
  static constexpr bool kReference = false;
  static std::string Name() { return Known::kWhat; }
  static void Read(ResourceName<Known>& out, const nlohmann::json& j, const PathResolver& r) {
    std::string s;
    FieldTraits<std::string>::Read(s, j, r);
    // Checked as a file name first: the message then never quotes a name that is huge or holds
    // a NUL, and a known set that one day comes from files stays inside the data folder.
    if (std::string problem = PlainNameProblem(s); !s.empty() && !problem.empty())
      throw FieldError(problem);
    if (!s.empty() && !Known::Has(s))
      throw FieldError("unknown " + std::string(Known::kWhat) + " '" + s + "' (" + Known::List() +
                       ")");
    out.name = std::move(s);
  }
  static nlohmann::json Write(const ResourceName<Known>& v) { return v.name; }
};

}  // namespace wob
