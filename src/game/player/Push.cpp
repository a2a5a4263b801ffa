/*
 * Latches the press in the frame callback and moves in the physics step, following wherever the
 * target currently is without overshooting it.
 */
#include "game/player/Push.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {

void Push::OnFrame() {
  if (engine().GetInput().Pressed() && isCheck == 0) isCheck = 1;
}

void Push::OnStep() {
  if (isCheck != 1 || !target) return;
  Transform& t = transform();
  t.SetPosition(Vec3::MoveTowards(t.Position(), target->transform().Position(), kMaxStep));
}

WOB_REGISTER(Push, t) {
  t.Field("target", &Push::target).Field("isCheck", &Push::isCheck);
}

}  // namespace wob
