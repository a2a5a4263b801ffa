/*
 * Answers the spike shell's cleared test from the player's isComp and registers the inherited
 * fields under this type.
 */
#include "game/stage/TogeController.h"

#include "game/player/PlayerController.h"
#include "platform/ComponentRegistry.h"

namespace wob {

bool TogeController::WearerCleared() const {
  // With no player linked the spikes keep following the finger.
  return pc && pc->isComp != 0;
}

WOB_REGISTER(TogeController, t) {
  t.Field("isTouch", &TogeController::isTouch)
      .Field("toge", &TogeController::toge)
      .Field("iniSca", &TogeController::iniSca)
      .Field("pc", &TogeController::pc)
      .Field("isBattle", &TogeController::isBattle);
}

}  // namespace wob
