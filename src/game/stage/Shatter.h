#pragma once

#include "platform/Vec3.h"

namespace wob {

class Collider;
class GameObject;

// Bursts a stage object with the mesh shatterer, hit where `other` touches it and along the
// way `other`'s body moves (or straight on when it stands still).
void ShatterHitBy(GameObject& target, const Collider& other);
// Bursts it from a point, along a direction.
void ShatterFrom(GameObject& target, Vec3 point, Vec3 direction);

}  // namespace wob
