#pragma once

#include "game/player/ChaserRig.h"

namespace wob {

class BoundController;

// The play scene's camera rig: trails at most 2.5 m per physics step and turns with the run.
class ChaserController : public ChaserRig {
 public:
  Ref<BoundController> bc;

  static constexpr float kMaxStep = 2.5f;

  ChaserController() : ChaserRig(kMaxStep, true) {}

 protected:
  int BubbleKos() const override;
};

}  // namespace wob
