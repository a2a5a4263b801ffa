/*
 * Answers each player entry with a sound and, for skins that have one, a thrown paint ball. OnStep
 * copies the stored skin into isSkin on a ten-step cycle, and OnTriggerEnter uses that copy, so a
 * changed skin can take up to ten steps to show.
 */
#include "game/stage/HitPaint.h"

#include "game/stage/Figures.h"
#include "game/stage/SoundController.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace wob {
namespace {

const char* BallOf(int skin) {
  switch (skin) {
    case 0:
      return "BallX";
    case 1:
      return "BallX2";
    case 2:
      return "BallX3";
    default:
      return nullptr;
  }
}

}  // namespace

void HitPaint::OnStart() {
  if (GameObject* o = engine().Find("SoundController")) sc = o->GetComponent<SoundController>();
}

void HitPaint::OnStep() {
  // The test sees the value before the increment, which is 9 on the tenth step.
  if (buffer++ != kRefreshSteps - 1) return;
  isSkin = engine().GetStore().GetInt("Skin", 0);
  buffer = 0;
}

void HitPaint::OnContactEnter(const Contact&) {}

void HitPaint::OnTriggerEnter(Collider& other) {
  if (!IsPlayer(other)) return;
  if (sc) sc->Paint();
  const char* ball = BallOf(isSkin);
  // The sound has already been asked for here, so a skin without a ball still sounds.
  if (!ball) return;
  engine().Log("AAAAAAAAA");
  Vec3 p = other.ClosestPointOnBounds(transform().Position());
  // Placed 0.25 beyond p along z, which gives the rotation below a direction that is not zero.
  GameObject& b = engine().Instantiate(ball, p + Vec3(0, 0, 0.25f), Quat::Identity());
  // Facing the touch: its forward axis points back at p.
  b.transform().SetRotation(Quat::LookRotation(p - b.transform().Position()));
  if (auto* rb = b.GetComponent<Rigidbody>()) {
    rb->AddForce(Vec3(0, 0, 5), ForceMode::Impulse);
    rb->AddForce(Vec3(0, -2.5f, 0), ForceMode::Impulse);
  }
}

WOB_REGISTER(HitPaint, t) {
  t.Field("isSkin", &HitPaint::isSkin)
      .Field("buffer", &HitPaint::buffer)
      .Field("sc", &HitPaint::sc);
}

}  // namespace wob
