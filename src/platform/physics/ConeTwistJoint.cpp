/*
 * Registers the fields every joint shares, then this joint's swing axis and its three angle limits
 * in degrees.
 */
#include "platform/physics/ConeTwistJoint.h"

#include "platform/physics/JointFields.h"

namespace wob {

WOB_REGISTER(ConeTwistJoint, t) {
  AddJointFields(t);
  t.Field("swingAxis", &ConeTwistJoint::swingAxis)
      .Field("swing1", &ConeTwistJoint::swing1)
      .Field("swing2", &ConeTwistJoint::swing2)
      .Field("twist", &ConeTwistJoint::twist);
}

}  // namespace wob
