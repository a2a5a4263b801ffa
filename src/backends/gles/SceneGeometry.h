#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "backends/gles/GlProgram.h"
#include "backends/gles/GpuMesh.h"
#include "platform/Color.h"
#include "platform/Mesh.h"
#include "platform/Transform.h"

// What the scene renderer's phases share: our types as glm's, and meshes into vertex arrays.
namespace wob::gles {

inline glm::vec3 G(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline glm::vec3 G(Color c) {
  return {c.r, c.g, c.b};
}
inline glm::vec4 G4(Color c) {
  return {c.r, c.g, c.b, c.a};
}

glm::mat4 WorldMatrix(const Transform& t);
uint8_t Byte(float v);
// Appends a mesh, moved into world space when `world` is given, with colour and texture
// tiling baked in. Indices outside the vertex array are dropped, not drawn.
void Append(std::vector<Vertex>& out, std::vector<uint32_t>& idx, const Mesh& m,
            const glm::mat4* world, Color color, Vec2 tiling, Vec2 offset);
void SetMatrix(GlProgram& p, const char* name, const glm::mat4& m);

}  // namespace wob::gles
