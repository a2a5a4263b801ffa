#pragma once

#include <vector>

#include "platform/Vec3.h"

namespace wob {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
  Vec3 point;            // world position, midway between the two surfaces
  Vec3 normal;           // unit, from the other collider towards this one
  float separation = 0;  // negative while the surfaces overlap
};

// One solid collision as one side sees it. Only valid during the hook that receives it.
struct Contact {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other collider's body, null when it has none
  GameObject* gameObject = nullptr;  // the other body's object, else the other collider's
  Collider* thisCollider = nullptr;  // which of our colliders touched
  std::vector<ContactPoint> points;  // empty on exit
  Vec3 relativeVelocity;             // our body's velocity minus the other's, as the step began
};

}  // namespace wob
