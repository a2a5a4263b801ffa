#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class BattleManager;

// A floating health bar over a fighter. Shown before the start and hidden once the battle
// runs; each accepted hit pops it up for 30 physics steps. Emptied, it decides the battle
// against its side. The same health shows on the screen's readout for the whole fight.
class HPController : public Component {
 public:
  Ref<GameObject> target;   // the fighter's body
  Ref<GameObject> HPBar;    // the bar's root
  Ref<GameObject> HPMeter;  // the filled part: its image's fill shows the health
  Vec3 offset;              // bar minus body position at start; only its height is used
  float HP = 10;
  float maxHP = 10;
  Vec3 iniScale;
  Ref<BattleManager> bm;
  int isStart = 0;
  int dbuffer = 0;  // damage cool-down; 0 when the bar takes damage
  int isEnemy = 0;
  int sidou = 0;            // 1 once the bar has hidden after the start
  Ref<GameObject> readout;  // optional: the screen meter of this side, its image filled alike

  static constexpr int kDamageLock = 30;
  static constexpr float kFollowStep = 0.8f;

  void ScaleHP();
  void ScaleOut();
  void DamageHP(int damage);

  void OnStart() override;
  void OnStep() override;

 private:
  void FindTarget();
};

}  // namespace wob
