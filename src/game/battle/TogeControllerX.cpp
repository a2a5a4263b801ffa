/*
 * Overrides two SpikeShell checks with the state of the BattleController in pc. Without one, the
 * wearer never counts as cleared and the press check is SpikeShell's own.
 */
#include "game/battle/TogeControllerX.h"

#include "game/battle/BattleController.h"
#include "platform/ComponentRegistry.h"

namespace wob {

bool TogeControllerX::WearerCleared() const {
  return pc && pc->isComp != 0;
}

bool TogeControllerX::Pressed() const {
  // An opponent counts as pressing while fbuffer is above 0.
  if (pc && pc->isEnemy != 0) return pc->fbuffer > 0;
  return SpikeShell::Pressed();
}

WOB_REGISTER(TogeControllerX, t) {
  t.Field("isTouch", &TogeControllerX::isTouch)
      .Field("toge", &TogeControllerX::toge)
      .Field("iniSca", &TogeControllerX::iniSca)
      .Field("pc", &TogeControllerX::pc)
      .Field("isBattle", &TogeControllerX::isBattle);
}

}  // namespace wob
