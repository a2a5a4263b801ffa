#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

// The no-network notice, checked every 20 physics steps.
class NetworkCheck : public Component {
 public:
  Ref<GameObject> ne;  // the notice
  int buffer = 0;      // steps since the last check

  static constexpr int kCheckSteps = 20;

  void OnStart() override;
  void OnStep() override;
};

}  // namespace wob
