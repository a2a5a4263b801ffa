#pragma once

#include <string>
#include <string_view>

#include "platform/Mesh.h"
#include "platform/render/ResourceName.h"

namespace wob {

// Shared meshes for the primitive names of scene data, with normals and texture coordinates:
// "cube" (1 m), "sphere" (1 m across), "capsule" and "cylinder" (2 m tall, 1 m across, along y),
// "plane" (10 m square in x-z, facing up), "quad" (1 m square in x-y, facing -z).
// Null for an unknown name. Never edit the returned mesh: copy it.
MeshPtr PrimitiveMesh(std::string_view name);
bool IsPrimitiveName(std::string_view name);

struct PrimitiveNames {
  static constexpr const char* kWhat = "mesh";
  static bool Has(std::string_view name) { return IsPrimitiveName(name); }
  static std::string List() { return "cube, sphere, capsule, cylinder, plane, quad"; }
};
using MeshName = ResourceName<PrimitiveNames>;

}  // namespace wob
