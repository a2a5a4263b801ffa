/*
 * Feeds the play scene's camera rig the bubble's step count, which decides when turning starts; a
 * missing bubble counts as 0, so the rig only trails.
 */
#include "game/player/ChaserController.h"

#include "game/player/BoundController.h"
#include "platform/ComponentRegistry.h"

namespace wob {

int ChaserController::BubbleKos() const {
  return bc ? bc->kos : 0;
}

WOB_REGISTER(ChaserController, t) {
  t.Field("target", &ChaserController::target)
      .Field("offset", &ChaserController::offset)
      .Field("_prevPosition", &ChaserController::_prevPosition)
      .Field("bc", &ChaserController::bc);
}

}  // namespace wob
