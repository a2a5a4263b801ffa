/*
 * Hides a control by scale at start and grows it back to its authored size on the first request.
 */
#include "game/meta/RestartUI.h"

#include "game/meta/ScreenTweens.h"
#include "platform/ComponentRegistry.h"

namespace wob {

void RestartUI::OnStart() {
  if (!RestartButton) return;
  // The scale must be read before it is zeroed, or RestartDisp would have nothing to grow back to.
  iniScale = RestartButton->transform().LocalScale();
  RestartButton->transform().SetLocalScale(Vec3::Zero());
}

void RestartUI::RestartDisp() {
  // isStart is never reset here, so repeated requests don't restart the tween.
  if (isStart != 0) return;
  isStart = 1;
  screen_tweens::ScaleTo(RestartButton.get(), iniScale);
}

WOB_REGISTER(RestartUI, t) {
  t.Field("RestartButton", &RestartUI::RestartButton)
      .Field("iniScale", &RestartUI::iniScale)
      .Field("isStart", &RestartUI::isStart)
      .Op("RestartDisp", &RestartUI::RestartDisp);
}

}  // namespace wob
