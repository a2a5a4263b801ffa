/*
 * Scrolls a material each frame and answers figures entering the pool with an effect, plus a push
 * in magma. Trigger entry splashes and sets buffer, and the step hook counts it up until the pool
 * is ready again. Trigger stay only pushes and ignores that lock.
 */
#include "game/stage/WaterReaction.h"

#include "game/player/BoundController.h"
#include "game/player/PlayerController.h"
#include "game/player/Ragcontroller.h"
#include "game/stage/Figures.h"
#include "game/stage/SoundController.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Vec2Field.h"

namespace wob {

void WaterReaction::OnCreate() {
  // Each frame overwrites the whole offset, so starting from the material's own value keeps its x
  // and its initial y.
  if (_targetMaterial) offset = _targetMaterial->offset;
}

void WaterReaction::OnStart() {
  if (GameObject* o = engine().Find("SoundController")) sc = o->GetComponent<SoundController>();
}

void WaterReaction::OnFrame() {
  // Scaled by frame time, so a _scrollY of 0.5 adds 0.5 per second at any frame rate.
  offset.y += _scrollY * engine().GetTime().DeltaTime();
  if (_targetMaterial) _targetMaterial->offset = offset;
}

void WaterReaction::OnStep() {
  // From 1, eighteen steps reach 19 and the next writes 0 instead of 20.
  if (buffer > 0) buffer = buffer + 1 == kLockSteps ? 0 : buffer + 1;
}

void WaterReaction::OnTriggerEnter(Collider& other) {
  if (buffer != 0 || !IsFigure(other)) return;
  if (isMag == 1) {
    // Returning before the splash means a rival does not lock the magma against the player.
    if (!IsPlayer(other)) return;
    PushActiveFigure({0, 0, 1.5f}, {0, 3, 0});
    if (GameObject* fig = ActiveFigure(engine())) {
      auto* pc = fig->GetComponent<PlayerController>();
      if (pc && pc->bc) pc->bc->SmokeOut();
    }
    Splash(other, "Magma");
    if (sc) sc->Fire();
  } else if (isMag == 0) {
    Splash(other, "RWater");
  }
}

void WaterReaction::OnTriggerStay(Collider& other) {
  // Runs once per report, so each player collider inside adds its own push to the active figure.
  if (isMag == 1 && IsPlayer(other)) PushActiveFigure({0, 0, 1.5f}, {0, 6, 0});
}

void WaterReaction::Splash(Collider& other, const char* effect) {
  engine().Instantiate(effect, other.ClosestPointOnBounds(transform().Position()),
                       Quat::Identity());
  buffer = 1;
}

void WaterReaction::PushActiveFigure(Vec3 first, Vec3 second) {
  GameObject* fig = ActiveFigure(engine());
  auto* rc = fig ? fig->GetComponent<Ragcontroller>() : nullptr;
  if (!rc) return;
  rc->PushRug(first);
  rc->PushRug(second);
}

WOB_REGISTER(WaterReaction, t) {
  t.Field("buffer", &WaterReaction::buffer)
      .Field("_targetMaterial", &WaterReaction::_targetMaterial)
      .Field("offset", &WaterReaction::offset)
      .Field("_scrollY", &WaterReaction::_scrollY)
      .Field("isMag", &WaterReaction::isMag)
      .Field("sc", &WaterReaction::sc);
}

}  // namespace wob
