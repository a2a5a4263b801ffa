/*
 * Runs a bubble that only breathes with the pointer. The frame callback mirrors the pointer into
 * `touch`, and the physics step reads `touch` to choose between one step of inflation and one of
 * deflation. Both test the goal first, then a running smoke sequence, and only then the finger.
 */
#include "game/player/JuniorController.h"

#include "game/player/PlayerController.h"
#include "game/player/Ragcontroller.h"
#include "game/stage/SoundController.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Spherify.h"
#include "platform/physics/Collider.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"

namespace wob {

void JuniorController::OnStart() {
  RecordSpherify();
  // Falls back to level 1 when the store has no entry yet.
  isNow = engine().GetStore().GetInt("SLevel", 1);
}

// No pause test here or in OnStep: the junior keeps breathing with the finger while a skin
// screen is up.
void JuniorController::OnFrame() {
  // Clearing `touch` here keeps a finger still held at the goal from counting as a press.
  if (isGoal != 0) {
    touch = 0;
    return;
  }
  if (isSmoke != 0) return;
  // The release result is dropped on purpose of design: this bubble has no launch, so only the
  // mirrored fields matter.
  MirrorPointer();
}

void JuniorController::OnStep() {
  Store& store = engine().GetStore();
  // The segment may be stored after the scene has started, so it is polled each step until the
  // flag appears, then read once and left alone.
  if (isSeg == 0 && store.GetInt("isSegmented") == 1) {
    Segment = store.GetString("UserSegment");
    isSeg = 1;
  }
  // Returning here means the goal also freezes a smoke sequence at its current count.
  if (isGoal != 0) {
    Deflate(kRestGizmo);
    return;
  }
  // Nonzero means a sequence is running. Starting from 1, the count reaches 30 after 29 steps and
  // drops to 0, which lets the pointer through again.
  if (isSmoke != 0) {
    ++isSmoke;
    touch = 0;
    if (sp1 && sp1->percentage > 0) Deflate(kRestGizmo);
    if (isSmoke == 30) isSmoke = 0;
    return;
  }
  // No finger means one step of air out per physics step, with the gizmo at this class's own rest
  // position rather than the recorded one.
  if (touch != 1) {
    Deflate(kRestGizmo);
    return;
  }
  // The ceiling is a fixed 40, not the authored percentage that the player's bubble uses as its
  // cap.
  Inflate(kCeiling, 0.05f);
}

WOB_REGISTER(JuniorController, t) {
  t.Field("rc", &JuniorController::rc)
      .Field("kos", &JuniorController::kos)
      .Field("check", &JuniorController::check)
      .Field("kas", &JuniorController::kas)
      .Field("touch", &JuniorController::touch)
      .Field("Carby", &JuniorController::Carby)
      .Field("movementInput", &JuniorController::movementInput)
      .Field("fj", &JuniorController::fj)
      .Field("sp1", &JuniorController::sp1)
      .Field("iniSPScaPercent", &JuniorController::iniSPScaPercent)
      .Field("rightTarget", &JuniorController::rightTarget)
      .Field("leftTarget", &JuniorController::leftTarget)
      .Field("upTarget", &JuniorController::upTarget)
      .Field("footTarget", &JuniorController::footTarget)
      .Field("YokoSca", &JuniorController::YokoSca)
      .Field("JogeSca", &JuniorController::JogeSca)
      .Field("iniSca", &JuniorController::iniSca)
      .Field("iniPos", &JuniorController::iniPos)
      .Field("sc", &JuniorController::sc)
      .Field("isGoal", &JuniorController::isGoal)
      .Field("chaser", &JuniorController::chaser)
      .Field("Cam", &JuniorController::Cam)
      .Field("pc", &JuniorController::pc)
      .Field("water", &JuniorController::water)
      .Field("Perfect", &JuniorController::Perfect)
      .Field("iniPerSca", &JuniorController::iniPerSca)
      .Field("isPer", &JuniorController::isPer)
      .Field("isSkin", &JuniorController::isSkin)
      .Field("lhc", &JuniorController::lhc)
      .Field("rhc", &JuniorController::rhc)
      .Field("lfc", &JuniorController::lfc)
      .Field("rfc", &JuniorController::rfc)
      .Field("lac", &JuniorController::lac)
      .Field("rac", &JuniorController::rac)
      .Field("lufc", &JuniorController::lufc)
      .Field("rufc", &JuniorController::rufc)
      .Field("la", &JuniorController::la)
      .Field("ra", &JuniorController::ra)
      .Field("lu", &JuniorController::lu)
      .Field("ru", &JuniorController::ru)
      .Field("stabuff", &JuniorController::stabuff)
      .Field("isSuiko", &JuniorController::isSuiko)
      .Field("ps1", &JuniorController::ps1)
      .Field("ps2", &JuniorController::ps2)
      .Field("headhead", &JuniorController::headhead)
      .Field("airLoc", &JuniorController::airLoc)
      .Field("smoke", &JuniorController::smoke)
      .Field("isSmoke", &JuniorController::isSmoke)
      .Field("isHatsu", &JuniorController::isHatsu)
      .Field("Segment", &JuniorController::Segment)
      .Field("isSeg", &JuniorController::isSeg)
      .Field("isNow", &JuniorController::isNow);
}

}  // namespace wob
