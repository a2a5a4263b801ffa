#pragma once

#include <memory>
#include <vector>

#include "platform/Vec3.h"
#include "platform/physics/Collider.h"

class btCollisionShape;
class btTriangleIndexVertexArray;
struct btTriangleInfoMap;

namespace wob::bullet {

// One collision shape built from a collider, with the data Bullet reads from it.
struct BuiltShape {
  // A triangle mesh's tree at scale one, shared by every collider of that mesh; `shape`
  // then only scales it.
  std::shared_ptr<const BuiltShape> unscaled;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> triangles;
  std::unique_ptr<btTriangleInfoMap> edges;
  std::vector<float> vertices;
  std::vector<int> indices;
  float volume = 0;          // spreads a body's mass over its colliders
  int droppedTriangles = 0;  // triangles whose indices pointed outside the vertex list
  ~BuiltShape();
};

// Null when the shape is empty (a mesh without triangles). `scale` is the object's scale;
// `hull` turns a triangle mesh into its convex hull.
std::unique_ptr<BuiltShape> BuildShape(const ColliderShape& desc, Vec3 scale, bool hull);

// How many triangle-mesh trees have been built since the process began (one per mesh and
// version, however many colliders and scales use it).
int TriangleTreesBuilt();

}  // namespace wob::bullet
