#include "game/battle/TogeControllerX.h"

#include "game/battle/BattleController.h"
#include "platform/ComponentRegistry.h"

namespace wob {

bool TogeControllerX::WearerCleared() const {
  return pc && pc->isComp != 0;
}

WOB_REGISTER(TogeControllerX, t) {
  t.Field("isTouch", &TogeControllerX::isTouch)
      .Field("toge", &TogeControllerX::toge)
      .Field("iniSca", &TogeControllerX::iniSca)
      .Field("pc", &TogeControllerX::pc)
      .Field("isBattle", &TogeControllerX::isBattle);
}

}  // namespace wob
