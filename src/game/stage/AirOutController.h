#pragma once

#include "platform/Component.h"

namespace wob {

// Lets its object go from its parent on the 10th physics step, where it then is, so an
// effect placed on a moving figure stays behind.
class AirOutController : public Component {
 public:
  int buffer = 0;  // steps since creation; keeps counting

  static constexpr int kDetachSteps = 10;

  void OnStep() override;
};

}  // namespace wob
