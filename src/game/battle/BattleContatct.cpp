/*
 * Turns trigger contacts on a fighter into knock-backs and battle decisions by the BattleManager.
 * A contact starts the cool-down in buffer, OnStep counts it off, and contacts are ignored
 * altogether once the battle is decided.
 */
#include "game/battle/BattleContatct.h"

#include "game/battle/BattleManager.h"
#include "game/stage/Figures.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"

namespace wob {

void BattleContatct::OnStart() {
  if (GameObject* o = engine().Find("BattleManager")) bm = o->GetComponent<BattleManager>();
}

void BattleContatct::OnStep() {
  // Counts 1 up to 20 and then returns to 0, so a sensor set to 1 is armed again after 20 steps.
  if (buffer >= 1) buffer = buffer + 1 > kBlindSteps ? 0 : buffer + 1;
}

void BattleContatct::OnTriggerStay(Collider& other) {
  if (!bm || bm->isFin != 0) return;
  const GameObject& o = other.gameObject();
  int layer = o.Layer();
  if (IsRivalLayer(layer) && buffer == 0 && isEnemy == 0) {
    bm->ImpactGet();
    engine().Log("Player");
    buffer = 1;
  }
  if (IsPlayerLayer(layer) && buffer == 0) {
    if (isEnemy == 1) {
      bm->ImpactGet();
      engine().Log("Enemy");
    }
    buffer = 1;
  }
  // Not held back by the cool-down: a "BFail" contact counts even while the sensor is blind to
  // fighters.
  if (o.CompareTag("BFail")) bm->DecisionBattle(isEnemy, 0);
}

WOB_REGISTER(BattleContatct, t) {
  t.Field("bm", &BattleContatct::bm)
      .Field("isEnemy", &BattleContatct::isEnemy)
      .Field("buffer", &BattleContatct::buffer);
}

}  // namespace wob
