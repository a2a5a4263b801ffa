/*
 * Checks the stored level and saves the resting scale on start, then offers three operations: a
 * fade to the battle scene, a press bounce and a shrink that ends with the button inactive.
 * PunchScale relies on the scale saved by OnStart.
 */
#include "game/battle/ToBattleController.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/SceneFader.h"
#include "platform/Store.h"
#include "platform/Tweens.h"

namespace wob {

void ToBattleController::OnStart() {
  isNow = engine().GetStore().GetInt("TextLevel", 1);
  iniSca = transform().LocalScale();
  if (isNow < kFromLevel) engine().Destroy(gameObject());
}

void ToBattleController::ToBattle() {
  engine().Fader().FadeTo("WobbalonPlaBattle", 0.5f);
}

void ToBattleController::PunchScale() {
  Tweens& tweens = engine().GetTweens();
  Transform& t = transform();
  // A press during the grow starts over from the button's own scale, never from mid-way.
  tweens.Kill(gameObject());
  // The callback runs after this method has returned, so it holds its own copy of the scale to
  // shrink back to.
  tweens.Scale(t, iniSca * 1.2f, 0.3f).OnComplete([&tweens, &t, to = iniSca] {
    tweens.Scale(t, to, 0.3f);
  });
}

void ToBattleController::OutBattleButton() {
  GameObject& button = gameObject();
  // Deactivating waits for the shrink to end; done at once, it would hide the animation.
  engine().GetTweens().Scale(transform(), Vec3::Zero(), 0.5f).OnComplete([&button] {
    button.SetActive(false);
  });
}

WOB_REGISTER(ToBattleController, t) {
  t.Field("isNow", &ToBattleController::isNow)
      .Field("iniSca", &ToBattleController::iniSca)
      .Op("ToBattle", &ToBattleController::ToBattle)
      .Op("PunchScale", &ToBattleController::PunchScale)
      .Op("OutBattleButton", &ToBattleController::OutBattleButton);
}

}  // namespace wob
