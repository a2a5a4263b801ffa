/*
 * Swings a spike's scale between a tenth and the full size by a fixed factor per physics step,
 * with isTouch as the direction.
 */
#include "game/meta/SkinTogeController.h"

#include "platform/ComponentRegistry.h"

namespace wob {

void SkinTogeController::OnStart() {
  if (!toge) return;
  // The x scale stands for all three axes, because the scales set from it are uniform.
  iniSca = toge->transform().LocalScale().x;
  toge->transform().SetLocalScale(Vec3::One() * (kDrawnIn * iniSca));
  isTouch = 1;
}

void SkinTogeController::OnStep() {
  if (!toge) return;
  Transform& t = toge->transform();
  float s = t.LocalScale().x;
  float least = kDrawnIn * iniSca;
  if (isTouch == 1) {
    if (s >= iniSca) return;
    // Growth multiplies, so it needs a start above zero. With a full size of 1 it takes 94 steps
    // from 0.1 to pass 1, where the scale is snapped back to exactly 1 and the direction turns.
    t.SetLocalScale(t.LocalScale() * kGrow);
    if (t.LocalScale().x > iniSca) {
      t.SetLocalScale(Vec3::One() * iniSca);
      isTouch = 0;
    }
  } else if (s > least) {
    // The way down takes 91 steps in the same example, then snaps to 0.1.
    t.SetLocalScale(t.LocalScale() * kShrink);
    if (t.LocalScale().x < least) {
      t.SetLocalScale(Vec3::One() * least);
      isTouch = 1;
    }
  }
}

WOB_REGISTER(SkinTogeController, t) {
  t.Field("isTouch", &SkinTogeController::isTouch)
      .Field("toge", &SkinTogeController::toge)
      .Field("iniSca", &SkinTogeController::iniSca);
}

}  // namespace wob
