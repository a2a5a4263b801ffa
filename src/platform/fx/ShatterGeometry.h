#pragma once

#include <cstdint>
#include <vector>

#include "platform/Mesh.h"
#include "platform/Vec3.h"

namespace wob {

// One chunk cut from a surface: its mesh is in the chunk's own frame, centred on `center`.
struct ShatterPiece {
  Vec3 center;  // world position of the chunk's area-weighted centre
  float area = 0;
  MeshPtr mesh;
  // A few of the chunk's corners, well spread (vertices only): a cheap convex collider.
  MeshPtr hull;
};

// Cuts a triangle surface (world positions; uvs optional, one per vertex) into at most
// `pieces` chunks of neighbouring triangles. Each triangle of a chunk is thickened inwards
// into a closed prism, so every chunk is a solid shard of the surface with its texture.
// Large triangles are split first, so even a cube gives as many chunks as asked for.
// `seed` makes the cut repeatable. At most kHullPoints corners go into each chunk's hull.
constexpr size_t kHullPoints = 20;

std::vector<ShatterPiece> CutPieces(const std::vector<Vec3>& positions,
                                    const std::vector<Vec2>& uvs,
                                    const std::vector<uint32_t>& indices, int pieces,
                                    float thickness, uint32_t seed);

}  // namespace wob
