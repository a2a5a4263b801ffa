/*
 * Hands the caller sole ownership of a Bullet world as PhysicsWorld.
 */
#include "platform/physics/PhysicsFactory.h"

#include "backends/bullet/BulletWorld.h"

namespace wob {

std::unique_ptr<PhysicsWorld> CreateBulletWorld(Engine& engine) {
  return std::make_unique<bullet::BulletWorld>(engine);
}

}  // namespace wob
