/*
 * Converts field values between scene JSON and C++ types, with the FieldTraits specialisation
 * chosen at compile time from the field's type. Read checks the JSON before it assigns, so a
 * FieldError leaves the output as it was, and Write turns the value back into JSON. Floats, alone
 * or in arrays, pass through ReadFloat and share its range check. Reference types also call the
 * PathResolver, so they can be read only once the objects they name exist. Lists hand the resolver
 * on to their elements.
 */
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/DataFile.h"
#include "platform/Object.h"
#include "platform/Quat.h"
#include "platform/Vec3.h"

namespace wob {

// Thrown by a field setter; the loader adds the file, object path and field name.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Turns an object path of the data file into an object; throws FieldError when dangling.
using PathResolver = std::function<GameObject*(const std::string& path)>;

// How one C++ field type reads from and writes to scene data. Specialise for new kinds.
template <class M, class Enable = void>
struct FieldTraits;

// A number that fits a float; a double beyond its range would not convert.
inline float ReadFloat(const nlohmann::json& j, const std::string& what) {
  if (!j.is_number()) throw FieldError("expected " + what + ", got " + Excerpt(j));
  const double d = j.get<double>();
  // Written as a negated <= so that NaN, for which <= is false, is refused too; 1e39 fails as
  // well, since a float ends near 3.4e38.
  if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
    throw FieldError("number out of range: " + Excerpt(j));
  return static_cast<float>(d);
}

// Takes JSON integers only: 2.0 is held as floating point and is refused although its value is
// whole.
template <>
struct FieldTraits<int> {
  static constexpr bool kReference = false;
  static std::string Name() { return "integer"; }
  static void Read(int& out, const nlohmann::json& j, const PathResolver&) {
    if (!j.is_number_integer()) throw FieldError("expected an integer, got " + Excerpt(j));
    // Beyond the range of a long long the value only fits unsigned.
    const bool huge = j.is_number_unsigned() && j.get<unsigned long long>() > INT32_MAX;
    // A huge value skips the signed conversion and gets a placeholder 0, which is never stored
    // because the next test throws on the flag. 3000000000 parses as unsigned, exceeds 2147483647
    // and goes this way.
    auto v = huge ? 0LL : j.get<long long>();
    if (huge || v < INT32_MIN || v > INT32_MAX)
      throw FieldError("integer out of range: " + Excerpt(j));
    out = static_cast<int>(v);
  }
  static nlohmann::json Write(const int& v) { return v; }
};

template <>
struct FieldTraits<float> {
  static constexpr bool kReference = false;
  static std::string Name() { return "number"; }
  static void Read(float& out, const nlohmann::json& j, const PathResolver&) {
    out = ReadFloat(j, "a number");
  }
  static nlohmann::json Write(const float& v) { return v; }
};

// Takes JSON true and false alone; 0 and 1 are refused, not converted.
template <>
struct FieldTraits<bool> {
  static constexpr bool kReference = false;
  static std::string Name() { return "boolean"; }
  static void Read(bool& out, const nlohmann::json& j, const PathResolver&) {
    if (!j.is_boolean()) throw FieldError("expected true or false, got " + Excerpt(j));
    out = j.get<bool>();
  }
  static nlohmann::json Write(const bool& v) { return v; }
};

template <>
struct FieldTraits<std::string> {
  static constexpr bool kReference = false;
  static std::string Name() { return "string"; }
  static void Read(std::string& out, const nlohmann::json& j, const PathResolver&) {
    if (!j.is_string()) throw FieldError("expected a string, got " + Excerpt(j));
    out = j.get<std::string>();
  }
  static nlohmann::json Write(const std::string& v) { return v; }
};

// Reads an array of exactly `n` numbers (any of `counts`) into `out`.
inline void ReadNumbers(float* out, size_t max, const nlohmann::json& j,
                        std::initializer_list<size_t> counts, const std::string& what) {
  bool sizeOk = j.is_array() && std::find(counts.begin(), counts.end(), j.size()) != counts.end();
  // The size must also stay within max, since the loop writes one float per element into out.
  if (!sizeOk || j.size() > max) throw FieldError("expected " + what + ", got " + Excerpt(j));
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) throw FieldError("expected " + what + ", got " + Excerpt(j));
    // Elements land in out one at a time, so a failure at the third leaves two already written.
    // Callers pass a local array, which keeps the real field untouched.
    out[i] = ReadFloat(j[i], what);
  }
}

template <>
struct FieldTraits<Vec3> {
  static constexpr bool kReference = false;
  static std::string Name() { return "[x, y, z]"; }
  static void Read(Vec3& out, const nlohmann::json& j, const PathResolver&) {
    float v[3];
    ReadNumbers(v, 3, j, {3}, "[x, y, z]");
    out = {v[0], v[1], v[2]};
  }
  static nlohmann::json Write(const Vec3& v) { return {v.x, v.y, v.z}; }
};

// Euler degrees [x, y, z], or a quaternion [x, y, z, w].
template <>
struct FieldTraits<Quat> {
  static constexpr bool kReference = false;
  static std::string Name() { return "Euler degrees [x, y, z]"; }
  static void Read(Quat& out, const nlohmann::json& j, const PathResolver&) {
    float v[4];
    ReadNumbers(v, 4, j, {3, 4}, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
    // The element count picks the meaning: [0, 90, 0] is a yaw of 90 degrees, while four numbers
    // are scaled to unit length, [0, 0, 0, 2] becoming the identity.
    out = j.size() == 3 ? Quat::Euler(v[0], v[1], v[2]) : Quat{v[0], v[1], v[2], v[3]}.Normalized();
  }
  // A rotation read from four numbers is still written as three angles, each in [0, 360).
  static nlohmann::json Write(const Quat& q) {
    Vec3 e = q.EulerAngles();
    return {e.x, e.y, e.z};
  }
};

// [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldTraits<Color> {
  static constexpr bool kReference = false;
  static std::string Name() { return "colour"; }
  static void Read(Color& out, const nlohmann::json& j, const PathResolver&);
  // Writes all four channels, so a colour read from a hex string comes back as an array.
  static nlohmann::json Write(const Color& c) { return {c.r, c.g, c.b, c.a}; }
};

// Null clears the reference, whereas a path that leads nowhere is an error for the resolver to
// raise.
template <>
struct FieldTraits<Ref<GameObject>> {
  // Marks types whose Read calls the resolver; the plain value types ignore it and set this to
  // false.
  static constexpr bool kReference = true;
  static std::string Name() { return "object path"; }
  static void Read(Ref<GameObject>& out, const nlohmann::json& j, const PathResolver& resolve) {
    if (j.is_null()) {
      out = nullptr;
      return;
    }
    if (!j.is_string()) throw FieldError("expected an object path, got " + Excerpt(j));
    out = resolve(j.get<std::string>());
  }
  static nlohmann::json Write(const Ref<GameObject>& r) {
    return r ? nlohmann::json(r->Name()) : nlohmann::json(nullptr);
  }
};

// A component reference is written as the path of the object that carries it.
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr bool kReference = true;
  static std::string Name() { return "object path"; }
  static void Read(Ref<T>& out, const nlohmann::json& j, const PathResolver& resolve) {
    if (j.is_null()) {
      out = nullptr;
      return;
    }
    if (!j.is_string()) throw FieldError("expected an object path, got " + Excerpt(j));
    // The result is used without a null test, so the resolver has to throw for a dangling path and
    // must not return null.
    GameObject* o = resolve(j.get<std::string>());
    // GetComponent matches by dynamic_cast, so a component derived from T satisfies the reference
    // too, and the first match on the object is taken.
    T* c = o->GetComponent<T>();
    if (!c) throw FieldError("object '" + o->Path() + "' has no component of the referenced type");
    out = c;
  }
  static nlohmann::json Write(const Ref<T>& r) {
    return r ? nlohmann::json(r->gameObject().Name()) : nlohmann::json(nullptr);
  }
};

// Works through the traits of the element type, so lists nest: layer pairs are read as
// std::vector<std::vector<int>>.
template <class E>
struct FieldTraits<std::vector<E>> {
  // A list of references needs the resolver just as a single reference does.
  static constexpr bool kReference = FieldTraits<E>::kReference;
  static std::string Name() { return "list of " + FieldTraits<E>::Name(); }
  static void Read(std::vector<E>& out, const nlohmann::json& j, const PathResolver& resolve) {
    if (!j.is_array()) throw FieldError("expected a list, got " + Excerpt(j));
    // Elements are read into a separate vector, so one bad element leaves the old list intact.
    std::vector<E> items(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldTraits<E>::Read(items[i], j[i], resolve);
      } catch (const FieldError& e) {
        // Adds the index, counted from 0. Nested lists stack their prefixes, as in "item 2: item
        // 0: expected an integer".
        throw FieldError("item " + std::to_string(i) + ": " + e.what());
      }
    }
    out = std::move(items);
  }
  static nlohmann::json Write(const std::vector<E>& v) {
    // Starts as an explicit array, so an empty vector is written as [] and not as null.
    nlohmann::json a = nlohmann::json::array();
    for (const E& e : v) a.push_back(FieldTraits<E>::Write(e));
    return a;
  }
};

}  // namespace wob
