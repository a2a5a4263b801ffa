/*
 * Prepares a figure for display and then only turns it. Start-up picks one of three faces, finds
 * the animator and begins the action animation; each physics step afterwards adds a small
 * rotation. The animator must be looked up before StartAnim, which otherwise would set its flag
 * without moving the figure.
 */
#include "game/meta/SkinPlayerController.h"

#include "game/meta/ScreenTweens.h"
#include "game/stage/ChilSphere.h"
#include "game/stage/ChilToge.h"
#include "platform/Animator.h"
#include "platform/ComponentRegistry.h"
#include "platform/Quat.h"
#include "platform/fx/Spherify.h"

namespace wob {

void SkinPlayerController::OnStart() {
  screen_tweens::Show(face1, false);
  screen_tweens::Show(face2, true);
  screen_tweens::Show(face3, false);
  // Only recorded: the deformation stays at its authored strength, whereas Bubble::RecordSpherify
  // also sets it to zero.
  if (sp1) iniSPScaPercent = sp1->percentage;
  animCon = GetComponent<Animator>();
  StartAnim();
}

void SkinPlayerController::StartAnim() {
  // Set even without an animator, so it tells that the start was requested, not that an animation
  // is playing.
  isAnim = 1;
  if (animCon) animCon->SetBool("isAction", true);
}

void SkinPlayerController::OnStep() {
  Transform& t = transform();
  // Multiplying on the right applies the turn in the figure's own frame, so a tilted figure spins
  // about its tilted axis. At one degree a step, a full turn takes 360 steps.
  t.SetLocalRotation(t.LocalRotation() * Quat::Euler(0, kTurnDegrees, 0));
}

WOB_REGISTER(SkinPlayerController, t) {
  t.Field("face1", &SkinPlayerController::face1)
      .Field("face2", &SkinPlayerController::face2)
      .Field("face3", &SkinPlayerController::face3)
      .Field("iniSPScaPercent", &SkinPlayerController::iniSPScaPercent)
      .Field("sp1", &SkinPlayerController::sp1)
      .Field("animCon", &SkinPlayerController::animCon)
      .Field("ct", &SkinPlayerController::ct)
      .Field("cs", &SkinPlayerController::cs)
      .Field("stype", &SkinPlayerController::stype)
      .Field("fue", &SkinPlayerController::fue)
      .Field("hel", &SkinPlayerController::hel)
      .Field("isAnim", &SkinPlayerController::isAnim)
      .Op("StartAnim", &SkinPlayerController::StartAnim);
}

}  // namespace wob
