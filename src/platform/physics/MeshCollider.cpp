/*
 * Picks the mesh that shapes the collider and pairs it with its version, so an edit in place also
 * counts as a changed shape.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/ComponentRegistry.h"
#include "platform/physics/ColliderFields.h"
#include "platform/physics/MeshSource.h"

namespace wob {

WOB_REGISTER(MeshCollider, t) {
  AddColliderFields(t);
  t.Field("convex", &MeshCollider::convex);
}

MeshPtr MeshCollider::GetMesh() const {
  if (mesh_) return mesh_;
  // The first MeshSource in component order decides, even when the mesh it returns is null.
  for (auto& c : gameObject().Components()) {
    if (auto* source = dynamic_cast<const MeshSource*>(c.get())) return source->SharedMesh();
  }
  return nullptr;
}

ColliderShape MeshCollider::Shape() const {
  ColliderShape s;
  s.kind = convex ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh;
  s.mesh = GetMesh();
  s.meshVersion = s.mesh ? s.mesh->version : 0;
  return s;
}

bool MeshCollider::Matches(const ColliderShape& built) const {
  auto kind = convex ? ColliderShape::Kind::ConvexMesh : ColliderShape::Kind::TriangleMesh;
  if (built.kind != kind) return false;
  if (mesh_) return built.mesh == mesh_ && built.meshVersion == mesh_->version;
  // No mesh was set here, so the source is asked again: it may return another one by now.
  return Shape() == built;
}

}  // namespace wob
