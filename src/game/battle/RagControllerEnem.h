#pragma once

#include "game/player/RagdollRig.h"

namespace wob {

// A knock-over figure's rig: it stands posed by its animator (or limp from the start with
// `isF` 1) until a TouchDetection on it feels the player's figure.
class RagControllerEnem : public RagdollRig {
 public:
  int isF = 0;  // 1: limp from the start

  void OnStart() override;
};

}  // namespace wob
