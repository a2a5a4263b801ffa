#pragma once

#include "platform/physics/Collider.h"

namespace wob {

// Scaled by the largest axis of its object's scale.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  ColliderShape Shape() const override;
  bool Matches(const ColliderShape& built) const override;
};

}  // namespace wob
