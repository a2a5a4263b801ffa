#pragma once

#include <memory>

#include "platform/physics/PhysicsWorld.h"

namespace wob {

class Engine;

// The Bullet-backed world. Install it before loading a scene:
//   engine.SetPhysics(CreateBulletWorld(engine));
std::unique_ptr<PhysicsWorld> CreateBulletWorld(Engine& engine);

}  // namespace wob
