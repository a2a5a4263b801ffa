/*
 * Registers the sphere's fields and turns its radius into a shape or a check of an earlier one.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/ComponentRegistry.h"
#include "platform/physics/ColliderFields.h"

namespace wob {

WOB_REGISTER(SphereCollider, t) {
  AddColliderFields(t);
  t.Field("radius", &SphereCollider::radius);
}

ColliderShape SphereCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.radius = radius;
  return s;
}

// The box and capsule fields need no check, as Shape() leaves them at their defaults.
bool SphereCollider::Matches(const ColliderShape& built) const {
  return built.kind == ColliderShape::Kind::Sphere && built.radius == radius;
}

}  // namespace wob
