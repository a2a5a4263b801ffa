/*
 * Enters the joint into the physics world while it is enabled and gives its pivot in world space
 * from either side.
 */
#include "platform/physics/Joint.h"

#include "platform/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace wob {

void Joint::OnEnable() {
  if (PhysicsWorld* w = engine().Physics()) w->Add(*this);
}

void Joint::OnDisable() {
  // Leaves the world held in sim_, which may be null, rather than asking the engine.
  if (sim_.world) sim_.world->Remove(*this);
}

Vec3 Joint::WorldAnchor() const {
  return transform().TransformPoint(anchor);
}

Vec3 Joint::ConnectedWorldAnchor() const {
  if (Rigidbody* b = connectedBody.get()) return b->transform().TransformPoint(connectedAnchor);
  return connectedAnchor;
}

}  // namespace wob
