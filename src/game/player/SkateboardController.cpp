#include "game/player/SkateboardController.h"

#include "platform/ComponentRegistry.h"
#include "platform/Quat.h"

namespace wob {
namespace {

// Normalised linear blend along the shorter arc.
Quat Nlerp(Quat a, Quat b, float t) {
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  float s = dot < 0 ? -1.0f : 1.0f;
  Quat q{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
         a.w + (s * b.w - a.w) * t};
  return q.Normalized();
}

}  // namespace

void SkateboardController::OnStep() {
  ++isAir;
  if (isAir >= kHoldSteps || !TargetRot) return;
  Transform& t = transform();
  t.SetRotation(Nlerp(t.Rotation(), TargetRot->transform().Rotation(), kBlend));
}

WOB_REGISTER(SkateboardController, t) {
  t.Field("isAir", &SkateboardController::isAir)
      .Field("TargetRot", &SkateboardController::TargetRot);
}

}  // namespace wob
