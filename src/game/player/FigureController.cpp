/*
 * Holds the building blocks a figure variant calls from its own callbacks: start values, the pose
 * before the run, the run clock, the bubble's scale and the push limits. Most of them do nothing
 * when the object they work on is not wired.
 */
#include "game/player/FigureController.h"

#include "game/player/Ragcontroller.h"
#include "platform/physics/Rigidbody.h"

namespace wob {

void FigureController::Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

void FigureController::RecordStartValues() {
  if (face2) faceIniPos = face2->transform().LocalPosition();
  if (bod) iniScaBod = bod->transform().LocalScale();
  if (Bound) {
    iniScaBound = Bound->transform().LocalScale();
    iniy = Bound->transform().LocalPosition().y;
  }
  targety = -0.01f;
  iniSca = transform().LocalScale();
}

void FigureController::PoseUntilStart() {
  if (Bound) Bound->transform().SetLocalScale(Vec3::One() * kStartScale);
  if (isStart == 0 && rc) rc->SetRagdoll(false);
}

void FigureController::TickRunClock() {
  if (rc) {
    rc->SetRagdoll(true);
    // The clock advances even without a rig, so the kick belongs to step 0 alone and is not made
    // up later.
    if (startbuffer == 0) rc->PushRug(Vec3::Forward() * 20);
  }
  startbuffer += 1;
}

void FigureController::ShrinkBound() {
  if (!Bound) return;
  Transform& t = Bound->transform();
  Vec3 s = t.LocalScale();
  // One 0.02 step exceeds the full scale: 0.01 becomes -0.01, which the test below turns into
  // zero.
  if (s.x > kStartScale) {
    s -= Vec3::One() * 0.02f;
    t.SetLocalScale(s);
  }
  if (t.LocalScale().x < 0) t.SetLocalScale(Vec3::Zero());
}

void FigureController::GrowBound() {
  if (!Bound) return;
  Transform& t = Bound->transform();
  if (t.LocalScale().x < kFullScale) t.SetLocalScale(t.LocalScale() + Vec3::One() * 0.002f);
}

void FigureController::CapSpeed(float forwardCap) {
  if (!rc || !rc->bod) return;
  Vec3 v = rc->bod->Velocity();
  // Only a push that adds speed is dropped; at x = 16 a push to the left still brakes.
  if (v.x > 15 && movementInput.x > 0) movementInput.x = 0;
  if (v.x < -15 && movementInput.x < 0) movementInput.x = 0;
  if (v.z > forwardCap && movementInput.z > 0) movementInput.z = 0;
  if (v.z < -15 && movementInput.z < 0) movementInput.z = 0;
}

}  // namespace wob
