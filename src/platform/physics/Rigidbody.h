#pragma once

#include <cstdint>

#include "platform/Component.h"
#include "platform/Quat.h"
#include "platform/Vec3.h"
#include "platform/physics/ForceMode.h"

namespace wob {

class PhysicsWorld;

// A simulated body. Colliders on this object, and on descendants without a body of their own,
// give it its shape; its centre of mass and inertia come from them. After each physics step the
// body writes its pose to the transform; a transform written by game code moves the body.
// The fields may be changed at any time; the world picks changes up at the next step.
class Rigidbody : public Component {
 public:
  float mass = 1;
  float drag = 0;  // per second: v shrinks by drag·dt each step
  float angularDrag = 0.05f;
  bool useGravity = true;
  // Kinematic bodies follow their transform (and MovePosition/MoveRotation), ignore pushes
  // and push dynamic bodies out of the way.
  bool isKinematic = false;
  float maxAngularVelocity = 7;  // rad/s
  // Sweeps a fast move so that a hard push cannot carry the body through a wall. A sweep is
  // a search of the world twice a step, so bodies whose rare pass-through does no harm (the
  // rivals' limbs) go without.
  bool continuous = true;

  // Velocity as of the last step, or as last written.
  Vec3 Velocity() const { return sim_.velocity; }
  void SetVelocity(Vec3 v);
  Vec3 AngularVelocity() const { return sim_.angularVelocity; }
  void SetAngularVelocity(Vec3 w);

  // See ForceMode for what each mode does; ignored on kinematic or inactive bodies.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);  // body axes
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  // A force at a world point: the force plus the torque it makes about the centre of mass.
  void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);

  // Kinematic bodies travel to the pose over the next step (pushing what they meet);
  // dynamic bodies are placed there.
  void MovePosition(Vec3 position);
  void MoveRotation(Quat rotation);

  Vec3 Position() const { return transform().Position(); }
  Quat Rotation() const { return transform().Rotation(); }
  Vec3 WorldCenterOfMass() const;

  bool IsSleeping() const { return sim_.sleeping; }
  void WakeUp();
  void Sleep();

  void OnEnable() override;
  void OnDisable() override;
  // Reports go to the other components of the objects involved; this one takes none (the
  // report pass relies on that to skip it).
  static constexpr bool kTakesNoReports = true;  // see the hooks below
  void OnTriggerEnter(Collider&) final {}
  void OnTriggerStay(Collider&) final {}
  void OnTriggerExit(Collider&) final {}
  void OnContactEnter(const Contact&) final {}
  void OnContactStay(const Contact&) final {}
  void OnContactExit(const Contact&) final {}

  // The physics back end's view of the body; game code has no use for it.
  struct Sim {
    PhysicsWorld* world = nullptr;
    uint64_t serial = 0;  // creation order within the world
    int slot = -1;
    // The flags come first: every step looks at them, the rest only when one is set.
    bool velocityWritten = false, angularWritten = false;
    bool pushed = false;
    bool wake = false, sleepRequest = false, sleeping = false;
    bool movePositionSet = false, moveRotationSet = false;
    Vec3 velocity, angularVelocity;
    // Gathered pushes: [linear, angular][ForceMode].
    Vec3 push[2][4];
    Vec3 movePosition;
    Quat moveRotation;
    Vec3 centerOfMass;  // in the body's frame, without scale
  };
  Sim& Backend() { return sim_; }
  const Sim& Backend() const { return sim_; }

 private:
  void Push(int kind, Vec3 v, ForceMode mode);
  Sim sim_;
};

}  // namespace wob
