#pragma once

#include "platform/physics/Collider.h"

namespace wob {

// A capsule along one local axis; height is end to end (at least twice the radius).
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  int direction = 1;  // 0 x, 1 y, 2 z

  ColliderShape Shape() const override;
  bool Matches(const ColliderShape& built) const override;
};

}  // namespace wob
