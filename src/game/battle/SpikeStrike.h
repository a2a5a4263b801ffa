#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class BattleManager;
class TogeControllerX;

// The reach of a fighter's spikes: while they are out, touching the other fighter has the
// referee throw it away from them. Blind for as long as a contact sensor after it struck.
// Its trigger sits off the fighters' layers, so the rival's sensors never take it for a
// touch of the body.
class SpikeStrike : public Component {
 public:
  Ref<BattleManager> bm;  // found on start
  Ref<TogeControllerX> shell;
  int isEnemy = 0;  // 1 on the opponent's fighter
  int buffer = 0;   // cool-down; 0 when armed

  void OnStart() override;
  void OnStep() override;
  void OnTriggerStay(Collider& other) override;
};

}  // namespace wob
