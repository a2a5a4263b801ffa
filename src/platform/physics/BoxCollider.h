/*
 * A collider whose shape comes from a single size, before the object's scale.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace wob {

class BoxCollider : public Collider {
 public:
  Vec3 size = Vec3::One();

  ColliderShape Shape() const override;
  bool Matches(const ColliderShape& built) const override;
};

}  // namespace wob
