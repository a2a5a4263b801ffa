/*
 * Registers the shared joint fields, then the switch and two angles that limit the hinge's turn.
 */
#include "platform/physics/HingeJoint.h"

#include "platform/physics/JointFields.h"

namespace wob {

WOB_REGISTER(HingeJoint, t) {
  AddJointFields(t);
  t.Field("useLimits", &HingeJoint::useLimits)
      .Field("lower", &HingeJoint::lower)
      .Field("upper", &HingeJoint::upper);
}

}  // namespace wob
