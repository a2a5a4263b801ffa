#pragma once

#include <cstddef>

#include "platform/Component.h"
#include "platform/Vec3.h"

namespace wob {

// Replaces an object by flying chunks of its own meshes: every mesh renderer in the object's
// tree is cut into solid shards (ShatterGeometry) drawn with that renderer's material; each
// shard is a rigid body thrown away from the hit point and along the hit direction, shrinks
// away and is removed (ShatterFragment). The object itself is destroyed.
//
// An object may carry a MeshShatterer to tune its own shattering; without one the defaults
// below serve. Shards per shatter are capped at kMaxPieces, and an engine never has more
// than kMaxAlive alive: the oldest go first, so a chain of shatters costs a bounded amount.
class MeshShatterer : public Component {
 public:
  int pieces = 14;          // shards to aim for, shared out among the renderers by area
  float lifetime = 2.5f;    // seconds each shard lives
  float force = 5;          // metres per second away from the hit
  float thickness = 0.12f;  // metres, how deep each shard is
  float mass = 3;           // kilograms, shared out among the shards by area

  static constexpr int kMaxPieces = 32;
  static constexpr size_t kMaxAlive = 160;

  // Shatters `target` hit at `point` moving along `direction` (may be zero). Returns the
  // shards made; a destroyed or inactive target, or one without meshes, makes none (an
  // object without meshes is still removed).
  static int Shatter(GameObject& target, Vec3 point, Vec3 direction);
  // Shards alive in this engine.
  static size_t Alive(Engine& engine);
};

}  // namespace wob
