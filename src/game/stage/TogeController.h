#pragma once

#include "game/stage/SpikeShell.h"

namespace wob {

class PlayerController;

// The spike shell of the play scene's figure.
class TogeController : public SpikeShell {
 public:
  Ref<PlayerController> pc;  // only its isComp is read

 protected:
  bool WearerCleared() const override;
};

}  // namespace wob
