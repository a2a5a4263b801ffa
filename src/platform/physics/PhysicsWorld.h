#pragma once

#include "platform/Vec3.h"
#include "platform/physics/Bounds.h"

namespace wob {

class Collider;
class Joint;
class Rigidbody;

// Solver tuning of one world. Joints are held by Bullet's velocity solver and then pulled
// back together by position passes; with these defaults a ragdoll of eleven bodies hit by
// impulses of 100 stays within a few millimetres at one solver pass per 0.02 s step.
struct PhysicsSettings {
  int substeps = 1;  // solver passes per physics step
  // Constraint iterations per pass. Six: the position passes close the joints after the
  // solve, and the four more rounds bought nothing visible for an eighth of a step.
  int solverIterations = 6;
  float jointErp = 0.2f;       // share of a joint's drift the velocity solver corrects per pass
  float jointCfm = 0.0f;       // joint softness
  int jointProjection = 32;    // most position passes per solver pass (stops when together)
  float sleepLinear = 0.1f;    // m/s under which a body may fall asleep
  float sleepAngular = 0.15f;  // rad/s under which a body may fall asleep

  // How a joint's limit gives: the share of the range past which it starts to hold back, the
  // share of an overshoot put right per pass, and how much of the rebound it keeps.
  struct LimitFeel {
    float softness, bias, relaxation;
  };
  LimitFeel coneLimit{1.0f, 0.3f, 1.0f};
  LimitFeel hingeLimit{0.9f, 0.3f, 1.0f};
  float wakePad = 0.05f;  // m around an object placed or taken away within which sleepers wake
  // A dynamic body is swept when a pass moves it farther than sweepThreshold times its
  // thinnest half-extent, with a sphere of sweepRadius times that half-extent.
  float sweepThreshold = 0.5f;
  float sweepRadius = 0.8f;
  float defaultFriction = 0.6f;  // a body whose colliders are all triggers
  // The region the broadphase sorts objects in (sweep and prune). Objects outside it still
  // meet what they touch, only found more slowly.
  Bounds worldBounds{{-1000, -1000, -1000}, {1000, 1000, 1000}};
};

// The simulation behind rigid bodies, colliders and joints. The engine steps it once per fixed
// step, after every OnStep hook; Step() also delivers the trigger and contact reports.
// Set it on the engine (Engine::SetPhysics) before a scene loads.
class PhysicsWorld {
 public:
  virtual ~PhysicsWorld() = default;
  virtual void Step(float dt) = 0;
  virtual void SetGravity(Vec3 gravity) = 0;
  virtual Vec3 Gravity() const = 0;
  // Layers 0..31; every pair collides until told otherwise.
  virtual void SetLayerCollision(int a, int b, bool collide) = 0;
  virtual bool LayersCollide(int a, int b) const = 0;
  virtual void ResetLayerCollisions() = 0;
  virtual void SetSettings(const PhysicsSettings& settings) = 0;
  virtual PhysicsSettings Settings() const = 0;

  // Physics components enter in OnEnable and leave in OnDisable; nothing else calls these.
  virtual void Add(Rigidbody& body) = 0;
  virtual void Remove(Rigidbody& body) = 0;
  virtual void Add(Collider& collider) = 0;
  virtual void Remove(Collider& collider) = 0;
  virtual void Add(Joint& joint) = 0;
  virtual void Remove(Joint& joint) = 0;
  // A collider that has left is about to be freed: exit reports still owed for it go out now.
  virtual void Forget(Collider& collider) = 0;

  // Where the segment from `from` to `to` first meets a solid collider on no body (the fixed
  // stage: floors, walls, houses); triggers and bodies are passed through. As a share of the
  // way (0..1) in `fraction`, with the surface's normal; false when the way is clear. For
  // views, such as a camera kept out of walls, as of the last step.
  virtual bool FirstStaticHit(Vec3 from, Vec3 to, float* fraction, Vec3* normal) const = 0;
};

}  // namespace wob
