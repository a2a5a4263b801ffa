/*
 * Gathers what game code asks of a body into sim_, where the physics world picks it up at the next
 * step; the setters here do not touch the transform. Velocity writes, pushes and target poses
 * store a value, raise a flag and ask the body to wake. Kinematic bodies refuse velocities and
 * pushes but accept target poses. Non-finite input is dropped without an error.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace wob {
namespace {

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

WOB_REGISTER(Rigidbody, t) {
  t.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
      .Field("continuous", &Rigidbody::continuous)
      .Op("WakeUp", &Rigidbody::WakeUp)
      .Op("Sleep", &Rigidbody::Sleep);
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* w = engine().Physics()) w->Add(*this);
}

void Rigidbody::OnDisable() {
  if (sim_.world) sim_.world->Remove(*this);
}

void Rigidbody::SetVelocity(Vec3 v) {
  if (isKinematic || !Finite(v)) return;
  sim_.velocity = v;
  sim_.velocityWritten = true;
  sim_.wake = true;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  if (isKinematic || !Finite(w)) return;
  sim_.angularVelocity = w;
  sim_.angularWritten = true;
  sim_.wake = true;
}

void Rigidbody::Push(int kind, Vec3 v, ForceMode mode) {
  // A non-finite push would poison the whole island; it is dropped.
  if (isKinematic || !sim_.world || !Finite(v)) return;
  // Linear and angular pushes are summed separately for each mode, because the modes scale
  // differently with mass and time step. Two impulses of 3 and 4 along x gather to 7.
  sim_.push[kind][static_cast<int>(mode)] += v;
  sim_.pushed = true;
  sim_.wake = true;
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  Push(0, force, mode);
}

void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) {
  Push(0, transform().TransformDirection(force), mode);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  Push(1, torque, mode);
}

void Rigidbody::AddRelativeTorque(Vec3 torque, ForceMode mode) {
  Push(1, transform().TransformDirection(torque), mode);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
  Push(0, force, mode);
  // The torque is lever arm cross force: a force of (0, 10, 0) applied 2 along x from the centre
  // of mass adds (0, 0, 20).
  Push(1, Vec3::Cross(position - WorldCenterOfMass(), force), mode);
}

void Rigidbody::MovePosition(Vec3 position) {
  if (!Finite(position)) return;
  sim_.movePosition = position;
  sim_.movePositionSet = true;
  sim_.wake = true;
}

void Rigidbody::MoveRotation(Quat rotation) {
  if (!std::isfinite(rotation.x) || !std::isfinite(rotation.y) || !std::isfinite(rotation.z) ||
      !std::isfinite(rotation.w))
    return;
  // Normalized here so that the stored target is a pure rotation.
  sim_.moveRotation = rotation.Normalized();
  sim_.moveRotationSet = true;
  sim_.wake = true;
}

Vec3 Rigidbody::WorldCenterOfMass() const {
  // Leaves the object's scale out, since centerOfMass is kept without it.
  return transform().Position() + transform().Rotation() * sim_.centerOfMass;
}

// Cancels a pending Sleep(), as Sleep() cancels a pending wake, so the later of the two calls
// wins.
void Rigidbody::WakeUp() {
  sim_.wake = true;
  sim_.sleepRequest = false;
}

void Rigidbody::Sleep() {
  sim_.sleepRequest = true;
  sim_.wake = false;
}

}  // namespace wob
