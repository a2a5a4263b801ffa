/*
 * Each step blends a fifth of the way from the current rotation to the target's, so the turn slows
 * down as the two come together.
 */
#include "game/player/SkateboardController.h"

#include "platform/ComponentRegistry.h"
#include "platform/Quat.h"

namespace wob {

void SkateboardController::OnStep() {
  ++isAir;
  if (isAir >= kHoldSteps || !TargetRot) return;
  Transform& t = transform();
  t.SetRotation(Quat::Nlerp(t.Rotation(), TargetRot->transform().Rotation(), kBlend));
}

WOB_REGISTER(SkateboardController, t) {
  t.Field("isAir", &SkateboardController::isAir)
      .Field("TargetRot", &SkateboardController::TargetRot);
}

}  // namespace wob
