#pragma once

#include "platform/physics/Joint.h"

namespace wob {

// Turns about `axis` only, between lower and upper (degrees, 0 = the pose it formed in).
class HingeJoint : public Joint {
 public:
  bool useLimits = true;
  float lower = -90;
  float upper = 90;
};

}  // namespace wob
