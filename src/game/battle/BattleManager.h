#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class HitSmoke;
class HPController;

// The battle's referee: holds the start and the decision, turns a touch between the fighters
// into knock-backs on their rigs, shows the result and, 99 physics steps after the decision,
// loads the play scene again. Nothing here reads or writes the store.
class BattleManager : public Component {
 public:
  Ref<GameObject> Player;  // the player's fighter root
  Ref<GameObject> Enemy;   // the opponent's fighter root
  Ref<GameObject> bs;      // the prompt that pulses until the start
  int isStart = 0;
  Vec3 iniSca;    // the prompt's scale
  int isFin = 0;  // 0 undecided; 1 at the decision, then counts physics steps
  Ref<GameObject> winText, loseText;
  Vec3 iniScawin;              // the win text's scale: where both result texts grow to
  Ref<GameObject> cam1, cam2;  // shown after a win, after a loss
  Ref<GameObject> b1, b2;      // shrink away at the start
  Ref<GameObject> StartButton;
  Ref<HitSmoke> hs, ehs;  // the smoke on the player's and on the opponent's fighter
  Vec3 playVec;           // the player's last steering direction
  Vec3 enemVec;           // the opponent's heading
  // What an accepted knock-back costs the side that was pushed.
  Ref<HPController> playerHP, enemyHP;
  int dashDamage = 0;
  int touchDamage = 0;
  // A spike hit throws the struck side straight away from the spikes and costs it this much.
  float spikeKnock = 0;
  int spikeDamage = 0;

  static constexpr int kLeaveAfter = 100;  // isFin at which the play scene is requested

  void StartBattle();
  void RestartBattle();
  void NextStage();
  void ImpactGet();
  // isEnemy: the mark of the side whose spikes struck the other.
  void SpikeHit(int isEnemy);
  // i: the isEnemy mark of the side that lost; isMag 1 for an emptied health bar.
  void DecisionBattle(int i, int isMag);

  void OnStart() override;
  void OnStep() override;

 private:
  void Shake();
  void Knock(const Ref<GameObject>& fighter, Vec3 impulse, const Ref<HPController>& bar,
             int damage);
};

}  // namespace wob
