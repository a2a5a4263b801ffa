#pragma once

#include "platform/Vec3.h"

namespace wob {

// The simulation behind rigid bodies and colliders. The engine steps it once per fixed step,
// after every OnStep hook; Step() also delivers the trigger and contact reports.
class PhysicsWorld {
 public:
  virtual ~PhysicsWorld() = default;
  virtual void Step(float dt) = 0;
  virtual void SetGravity(Vec3 gravity) = 0;
  // Layers 0..31; every pair collides until told otherwise.
  virtual void SetLayerCollision(int a, int b, bool collide) = 0;
  virtual void ResetLayerCollisions() = 0;
};

}  // namespace wob
