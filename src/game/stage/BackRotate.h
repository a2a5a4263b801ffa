#pragma once

#include "platform/Component.h"

namespace wob {

// Spins its object by 2 degrees a physics step about its own z axis.
class BackRotate : public Component {
 public:
  static constexpr float kDegreesPerStep = 2;

  void OnStep() override;
};

}  // namespace wob
