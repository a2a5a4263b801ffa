/*
 * Registers the box's editable fields and describes its shape, either as a new ColliderShape or by
 * checking one built earlier against the current size.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/ComponentRegistry.h"
#include "platform/physics/ColliderFields.h"

namespace wob {

WOB_REGISTER(BoxCollider, t) {
  AddColliderFields(t);
  t.Field("size", &BoxCollider::size);
}

ColliderShape BoxCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.size = size;
  return s;
}

bool BoxCollider::Matches(const ColliderShape& built) const {
  return built.kind == ColliderShape::Kind::Box && built.size == size;
}

}  // namespace wob
