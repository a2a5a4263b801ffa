#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

// Waits for the first press, then homes in on its target at up to 0.3 m per physics step.
class Push : public Component {
 public:
  Ref<GameObject> target;
  int isCheck = 0;  // 1 from the first press on

  static constexpr float kMaxStep = 0.3f;

  void OnFrame() override;
  void OnStep() override;
};

}  // namespace wob
