/*
 * Handles two separate one-time events: a body contact shows the pop-up and reports a perfect,
 * while a trigger entry completes the run. Each has its own latch, ishit and isGoal, so either can
 * come first without blocking the other. OnStart gathers the references and shrinks the pop-up;
 * OnStep keeps pc on the active figure, because OnTriggerEnter calls whatever pc holds at that
 * moment.
 */
#include "game/stage/GoalController.h"

#include "game/ads/AnalyticsManager.h"
#include "game/meta/SkinManager.h"
#include "game/player/PlayerController.h"
#include "game/stage/Figures.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Tweens.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"

namespace wob {
void GoalController::OnStart() {
  engine().GetTime().SetTargetFrameRate(60);
  rb = GetComponent<Rigidbody>();
  if (GameObject* o = engine().Find("SkinManager")) sm = o->GetComponent<SkinManager>();
  if (GameObject* pop = engine().Find("Perfect")) {
    Perfect = pop;
    // The size is read before it is zeroed, as PerfectHit scales the pop-up back to it.
    iniPerSca = pop->transform().LocalScale();
    pop->transform().SetLocalScale(Vec3::Zero());
  }
  pc = ActivePlayer();
}

PlayerController* GoalController::ActivePlayer() const {
  if (!sm || !sm->player) return nullptr;
  return sm->player->GetComponent<PlayerController>();
}

// The refresh follows a skin swap, and repairs a pc taken before the catalogue chose.
void GoalController::OnStep() {
  if (isGoal != 0) return;
  cbuffer += 1;
  // cbuffer is cleared on every tenth step, so pc can lag behind a skin swap by up to ten steps.
  if (cbuffer != kRefreshSteps) return;
  PlayerController* now = ActivePlayer();
  if (pc.get() != now) pc = now;
  cbuffer = 0;
}

void GoalController::OnContactEnter(const Contact& contact) {
  PerfectHit(contact);
}
void GoalController::OnContactStay(const Contact& contact) {
  PerfectHit(contact);
}

void GoalController::PerfectHit(const Contact& contact) {
  if (ishit != 0 || !contact.gameObject || !IsPlayerLayer(contact.gameObject->Layer())) return;
  engine().Log("GOAL");
  ishit = 1;
  if (AnalyticsManager* fm = AnalyticsManager::Find(engine())) fm->GetPerfect();
  // Back ease-out overshoots the laid-out size, then settles on it; it stays up till reload.
  if (Perfect) {
    engine().GetTweens().Scale(Perfect->transform(), iniPerSca, kPopSeconds).SetEase(Ease::OutBack);
  }
}

void GoalController::OnTriggerEnter(Collider& other) {
  if (isGoal != 0 || !IsPlayerLayer(other.gameObject().Layer())) return;
  // The goal latches even when pc is null, and from then on OnStep no longer refreshes it.
  if (pc) pc->OnComp();
  if (rb) rb->isKinematic = false;
  isGoal = 1;
}

WOB_REGISTER(GoalController, t) {
  t.Field("pc", &GoalController::pc)
      .Field("rb", &GoalController::rb)
      .Field("sm", &GoalController::sm)
      .Field("cbuffer", &GoalController::cbuffer)
      .Field("isGoal", &GoalController::isGoal)
      .Field("Perfect", &GoalController::Perfect)
      .Field("iniPerSca", &GoalController::iniPerSca)
      .Field("ishit", &GoalController::ishit);
}

}  // namespace wob
