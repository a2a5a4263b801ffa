#pragma once

#include "platform/FieldTraits.h"
#include "platform/Mesh.h"

namespace wob {

// [u, v] pairs: texture tiling and offsets, canvas positions and sizes.
template <>
struct FieldTraits<Vec2> {
  static constexpr bool kReference = false;
  static std::string Name() { return "[x, y]"; }
  static void Read(Vec2& out, const nlohmann::json& j, const PathResolver&) {
    float v[2];
    ReadNumbers(v, 2, j, {2}, "[x, y]");
    out = {v[0], v[1]};
  }
  static nlohmann::json Write(const Vec2& v) { return {v.x, v.y}; }
};

}  // namespace wob
