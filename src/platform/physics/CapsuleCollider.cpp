/*
 * Describes a capsule by radius, height and axis, and tells whether a shape built earlier still
 * fits those values.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/ComponentRegistry.h"
#include "platform/physics/ColliderFields.h"

namespace wob {

WOB_REGISTER(CapsuleCollider, t) {
  AddColliderFields(t);
  t.Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

ColliderShape CapsuleCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

// Has to compare each field Shape() sets; with one left out, a change to it would still count as a
// match.
bool CapsuleCollider::Matches(const ColliderShape& built) const {
  return built.kind == ColliderShape::Kind::Capsule && built.radius == radius &&
         built.height == height && built.direction == direction;
}

}  // namespace wob
