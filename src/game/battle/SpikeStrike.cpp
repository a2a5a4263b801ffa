/*
 * Reports a hit to the BattleManager when bared spikes overlap the other fighter's solid colliders
 * in a running battle. OnTriggerStay starts the cool-down and OnStep ends it, so a lasting overlap
 * strikes again each time it runs out.
 */
#include "game/battle/SpikeStrike.h"

#include "game/battle/BattleContatct.h"
#include "game/battle/BattleManager.h"
#include "game/battle/TogeControllerX.h"
#include "game/stage/Figures.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"

namespace wob {

void SpikeStrike::OnStart() {
  if (GameObject* o = engine().Find("BattleManager")) bm = o->GetComponent<BattleManager>();
}

void SpikeStrike::OnStep() {
  // Counting starts at 1, so the spikes are armed again after exactly kBlindSteps steps.
  if (buffer >= 1) buffer = buffer + 1 > BattleContatct::kBlindSteps ? 0 : buffer + 1;
}

void SpikeStrike::OnTriggerStay(Collider& other) {
  if (!bm || bm->isFin != 0 || bm->isStart != 1 || buffer != 0) return;
  // The rival's own sensors reach past its body; only what it is made of counts.
  if (!shell || !shell->Bared() || other.isTrigger) return;
  int layer = other.gameObject().Layer();
  // isEnemy names the wearer's side, so the test looks for the opposite one.
  bool rival = isEnemy == 0 ? IsRivalLayer(layer) : IsPlayerLayer(layer);
  if (!rival) return;
  bm->SpikeHit(isEnemy);
  buffer = 1;
}

WOB_REGISTER(SpikeStrike, t) {
  t.Field("bm", &SpikeStrike::bm)
      .Field("shell", &SpikeStrike::shell)
      .Field("isEnemy", &SpikeStrike::isEnemy)
      .Field("buffer", &SpikeStrike::buffer);
}

}  // namespace wob
