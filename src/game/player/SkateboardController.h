#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

// A board that eases towards a target's rotation for its first 99 physics steps, so the figure
// lands on it the right way up, and is left to the physics after that.
class SkateboardController : public Component {
 public:
  int isAir = 0;  // physics steps since start
  Ref<GameObject> TargetRot;

  static constexpr int kHoldSteps = 100;
  static constexpr float kBlend = 0.2f;

  void OnStep() override;
};

}  // namespace wob
