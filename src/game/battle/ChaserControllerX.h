#pragma once

#include "game/player/ChaserRig.h"

namespace wob {

class BoundControllerX;

// The battle's camera rig: trails the fighter at most 1.5 m per physics step and never turns.
class ChaserControllerX : public ChaserRig {
 public:
  Ref<BoundControllerX> bc;

  ChaserControllerX() : ChaserRig(1.5f, false) {}

 protected:
  int BubbleKos() const override;
};

}  // namespace wob
