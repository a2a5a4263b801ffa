#pragma once

#include "game/stage/SpikeShell.h"

namespace wob {

class BattleController;

// The spike shell of a battle fighter. The opponent has no finger on the screen: its spikes
// come out for its dash window instead.
class TogeControllerX : public SpikeShell {
 public:
  Ref<BattleController> pc;  // only its isComp is read

 protected:
  bool WearerCleared() const override;
  bool Pressed() const override;
};

}  // namespace wob
