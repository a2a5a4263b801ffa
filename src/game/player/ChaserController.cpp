#include "game/player/ChaserController.h"

#include "game/player/BoundController.h"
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

void ChaserController::OnStart() {
  if (target) offset = transform().Position() - target->transform().Position();
  // Without this the first turning step would measure from the world origin.
  _prevPosition = transform().Position();
}

void ChaserController::OnStep() {
  Transform& t = transform();
  if (bc && bc->kos > kTurnAfter) {
    Vec3 now = t.Position();
    Vec3 v = now - _prevPosition;
    _prevPosition = now;
    if (v.SqrMagnitude() >= 1e-10f) {
      Quat blended = Nlerp(t.Rotation(), Quat::LookRotation(v, Vec3::Up()), kTurnBlend);
      t.SetRotation(Quat::Euler(0, blended.EulerAngles().y, 0));
    }
  }
  if (target) {
    t.SetPosition(
        Vec3::MoveTowards(t.Position(), target->transform().Position() + offset, kMaxStep));
  }
}

WOB_REGISTER(ChaserController, t) {
  t.Field("target", &ChaserController::target)
      .Field("offset", &ChaserController::offset)
      .Field("_prevPosition", &ChaserController::_prevPosition)
      .Field("bc", &ChaserController::bc);
}

}  // namespace wob
