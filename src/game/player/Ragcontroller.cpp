/*
 * Gathers the figure's bodies at the start, sets them limp or animated, and passes each push on to
 * the physics engine. Only the push on every body switches the figure to ragdoll first; the others
 * leave that state as it is.
 */
#include "game/player/Ragcontroller.h"

#include "platform/Animator.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/physics/Rigidbody.h"

namespace wob {

void Ragcontroller::OnStart() {
  // Must come first, since the switch below walks the list filled here.
  CollectBodies();
  SetRagdoll(isJunior != 0);
}

void Ragcontroller::OnStep() {
  if (isJunior == 1) SetRagdoll(true);
}

void Ragcontroller::PushRugX(Vec3 dir) {
  PushRug(dir);
}

void Ragcontroller::Impulse(const Ref<Rigidbody>& body, Vec3 dir) {
  if (body) body->AddForce(dir, ForceMode::Impulse);
}

void Ragcontroller::PushBod(Vec3 dir) {
  Impulse(bod, dir);
}

void Ragcontroller::PushBodX(Vec3 dir) {
  if (bod) bod->AddForce(dir, ForceMode::VelocityChange);
}

void Ragcontroller::PushHead(Vec3 dir) {
  Impulse(head, dir);
}
void Ragcontroller::PushHeadX(Vec3 dir) {
  Impulse(head, dir);
}
void Ragcontroller::PushRHand(Vec3 dir) {
  Impulse(rhand, dir);
}
void Ragcontroller::PushLHand(Vec3 dir) {
  Impulse(lhand, dir);
}
void Ragcontroller::PushFoot(Vec3 dir) {
  Impulse(foot, dir);
}

float Ragcontroller::TorsoForwardSpeed() const {
  return bod ? bod->Velocity().z : 0.0f;
}

void Ragcontroller::PushRot(Vec3 dir) {
  Random& random = engine().GetRandom();
  for (const Ref<Rigidbody>& body : ragdollRigidbodies) {
    // Drawn before the null test, so a missing body still uses up one random number.
    int roll = random.Range(0, 7);
    if (roll < 1 || roll > 4 || !body) continue;
    float vz = TorsoForwardSpeed();
    // Squaring drops the sign, so rolling backwards spins the same way: dir (1, 0, 2) at speed 3
    // or -3 gives (18, 9, 0).
    body->AddTorque({dir.z * vz * vz, dir.x * vz * vz, 0}, ForceMode::VelocityChange);
  }
}

void Ragcontroller::PushRotX(Vec3 dir) {
  engine().Log("AXX");
  Random& random = engine().GetRandom();
  for (const Ref<Rigidbody>& body : ragdollRigidbodies) {
    if (random.Range(0, 7) != 2 || !body) continue;
    float vz2 = TorsoForwardSpeed() * TorsoForwardSpeed();
    body->AddTorque({dir.z * vz2 * 200000, dir.x * vz2 * 200000, 0}, ForceMode::Impulse);
  }
}

void Ragcontroller::PushUp() {
  // The limit is tested before the push, so a torso rising at 29 still gets the full impulse.
  if (bod && bod->Velocity().y < 30) bod->AddForce({0, 20, 0}, ForceMode::Impulse);
}

WOB_REGISTER(Ragcontroller, t) {
  RagdollRig::RegisterFields(t);
  t.Field("isJunior", &Ragcontroller::isJunior).Op("PushUp", &Ragcontroller::PushUp);
}

}  // namespace wob
