#include "game/player/ChaserController.h"

#include "game/player/BoundController.h"
#include "platform/ComponentRegistry.h"
#include "platform/Quat.h"

namespace wob {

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
      Quat blended = Quat::Nlerp(t.Rotation(), Quat::LookRotation(v, Vec3::Up()), kTurnBlend);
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
