#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class BattleManager;

// A contact sensor on a fighter: touching the other fighter calls the referee's knock-back,
// a "BFail" volume decides the battle against this sensor's side. A sensor that fired is
// blind for 20 physics steps.
class BattleContatct : public Component {
 public:
  Ref<BattleManager> bm;
  int isEnemy = 0;  // 1 on the opponent's fighter
  int buffer = 0;   // cool-down; 0 when armed

  static constexpr int kBlindSteps = 20;

  void OnStart() override;
  void OnStep() override;
  void OnTriggerStay(Collider& other) override;
};

}  // namespace wob
