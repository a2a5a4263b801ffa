#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Vec3.h"

namespace wob {

struct Vec2 {
  float x = 0, y = 0;
};

// Triangle mesh data shared by renderers, mesh colliders and mesh builders.
struct Mesh {
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;  // empty: computed flat by whoever needs them
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;  // three per triangle
  // Lies over the local x-z plane, one layer deep (a generated ground): a static collider may
  // find its triangles by cells of that plane, which builds far faster than a tree.
  bool heightField = false;
  // Bumped by whoever edits the arrays, so caches (GPU buffers, collision shapes) refresh.
  uint32_t version = 0;

  size_t TriangleCount() const { return indices.size() / 3; }
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace wob
