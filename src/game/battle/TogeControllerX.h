#pragma once

#include "game/stage/SpikeShell.h"

namespace wob {

class BattleController;

// The spike shell of a battle fighter.
class TogeControllerX : public SpikeShell {
 public:
  Ref<BattleController> pc;  // only its isComp is read

 protected:
  bool WearerCleared() const override;
};

}  // namespace wob
