/*
 * Links the shared speed sphere to a battle fighter; without a carrier it counts as not paused,
 * and a kick still sounds.
 */
#include "game/battle/ChilSphereX.h"

#include "game/battle/BattleController.h"
#include "game/stage/SoundController.h"
#include "platform/ComponentRegistry.h"
#include "platform/render/MeshRenderer.h"

namespace wob {

bool ChilSphereX::CarrierPaused() const {
  return pc && pc->isPause != 0;
}

void ChilSphereX::KickCarrier() {
  if (pc) pc->Acce();
  if (sc) sc->Burst();
}

WOB_REGISTER(ChilSphereX, t) {
  DescribeChilSphere(t, &ChilSphereX::pc);
}

}  // namespace wob
