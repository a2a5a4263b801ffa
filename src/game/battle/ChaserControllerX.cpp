/*
 * Gives the shared camera rig the kos count of the fighter's bubble, or 0 while no bubble is
 * linked.
 */
#include "game/battle/ChaserControllerX.h"

#include "game/battle/BoundControllerX.h"
#include "platform/ComponentRegistry.h"

namespace wob {

int ChaserControllerX::BubbleKos() const {
  return bc ? bc->kos : 0;
}

WOB_REGISTER(ChaserControllerX, t) {
  t.Field("target", &ChaserControllerX::target)
      .Field("offset", &ChaserControllerX::offset)
      .Field("_prevPosition", &ChaserControllerX::_prevPosition)
      .Field("bc", &ChaserControllerX::bc);
}

}  // namespace wob
