/*
 * Derives a hit point and direction from a collider and hands both to the mesh shatterer.
 */
#include "game/stage/Shatter.h"

#include "platform/GameObject.h"
#include "platform/fx/MeshShatterer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace wob {

void ShatterHitBy(GameObject& target, const Collider& other) {
  Vec3 centre = target.transform().Position();
  Vec3 point = other.ClosestPointOnBounds(centre);
  const Rigidbody* body = other.AttachedRigidbody();
  Vec3 along = body ? body->Velocity() : Vec3::Zero();
  // The speed is compared squared: 0.05 gives 0.0025, below 0.01, so the direction becomes hit
  // point to centre. A collider without a body takes this path too.
  if (along.SqrMagnitude() < 0.01f) along = centre - point;
  ShatterFrom(target, point, along);
}

void ShatterFrom(GameObject& target, Vec3 point, Vec3 direction) {
  MeshShatterer::Shatter(target, point, direction);
}

}  // namespace wob
