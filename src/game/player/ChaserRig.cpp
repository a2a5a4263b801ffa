/*
 * Moves the rig towards its target by a capped distance per step and, late in the run, turns it
 * along its own path. Position is read before the move, so the heading comes from earlier steps'
 * travel.
 */
#include "game/player/ChaserRig.h"

#include "platform/Quat.h"

namespace wob {

void ChaserRig::OnStart() {
  if (target) offset = transform().Position() - target->transform().Position();
  // Without this the first turning step would measure from the world origin.
  _prevPosition = transform().Position();
}

void ChaserRig::OnStep() {
  Transform& t = transform();
  if (BubbleKos() > kTurnAfter) {
    Vec3 now = t.Position();
    Vec3 v = now - _prevPosition;
    _prevPosition = now;
    if (turns_ && v.SqrMagnitude() >= 1e-10f) {
      // Blends a tenth of the way per step, then keeps only yaw, so climbing or falling never
      // tilts the rig.
      Quat blended = Quat::Nlerp(t.Rotation(), Quat::LookRotation(v, Vec3::Up()), kTurnBlend);
      t.SetRotation(Quat::Euler(0, blended.EulerAngles().y, 0));
    }
  }
  if (target) {
    t.SetPosition(
        Vec3::MoveTowards(t.Position(), target->transform().Position() + offset, maxStep_));
  }
}

}  // namespace wob
