#pragma once

#include <string>

#include "platform/physics/Collider.h"

namespace wob {

// A triangle mesh, or its convex hull when `convex` is set. The mesh is the one given with
// SetMesh, else that of a MeshSource component on the same object. A body that is dynamic
// always collides with the hull: triangle meshes suit static and kinematic colliders.
// Editing the mesh (and bumping Mesh::version) rebuilds the shape at the next step.
class MeshCollider : public Collider {
 public:
  bool convex = false;

  void SetMesh(MeshPtr mesh) { mesh_ = std::move(mesh); }
  MeshPtr GetMesh() const;

  ColliderShape Shape() const override;
  bool Matches(const ColliderShape& built) const override;

 private:
  MeshPtr mesh_;
};

}  // namespace wob
