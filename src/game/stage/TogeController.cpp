#include "game/stage/TogeController.h"

#include "game/player/PlayerController.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {

void TogeController::OnStart() {
  if (!toge) return;
  iniSca = toge->transform().LocalScale().x;
  toge->transform().SetLocalScale(Vec3::One() * (iniSca * kDrawnIn));
}

void TogeController::OnFrame() {
  isTouch = engine().GetInput().Held() ? 1 : 0;
}

void TogeController::OnStep() {
  if (!toge) return;
  Transform& t = toge->transform();
  if (pc && pc->isComp != 0) {
    t.SetLocalScale(Vec3::One() * (iniSca * kDrawnIn));
    return;
  }
  float s = t.LocalScale().x;
  if (isTouch == 1) {
    if (s < iniSca) {
      Vec3 grown = t.LocalScale() * kGrow;
      t.SetLocalScale(grown.x > iniSca ? Vec3::One() * iniSca : grown);
    }
  } else if (s > iniSca * kDrawnIn) {
    // No clamp at the bottom: the last step lands just under the drawn-in size.
    t.SetLocalScale(t.LocalScale() * kShrink);
  }
}

WOB_REGISTER(TogeController, t) {
  t.Field("isTouch", &TogeController::isTouch)
      .Field("toge", &TogeController::toge)
      .Field("iniSca", &TogeController::iniSca)
      .Field("pc", &TogeController::pc)
      .Field("isBattle", &TogeController::isBattle);
}

}  // namespace wob
