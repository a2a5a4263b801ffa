#pragma once

#include "platform/physics/Joint.h"

namespace wob {

// A ball joint with limits: twist about `axis` up to ±twist, swing about `swingAxis` up to
// swing1 and about axis × swingAxis up to swing2 (degrees).
class ConeTwistJoint : public Joint {
 public:
  Vec3 swingAxis = Vec3::Up();
  float swing1 = 30;
  float swing2 = 30;
  float twist = 20;
};

}  // namespace wob
