#pragma once

#include "platform/ComponentRegistry.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

namespace wob {

// The fields every joint type shares, for the registrations of the concrete types.
template <class T>
void AddJointFields(TypeBuilder<T>& t) {
  t.Field("connectedBody", static_cast<Ref<Rigidbody> T::*>(&Joint::connectedBody))
      .Field("anchor", static_cast<Vec3 T::*>(&Joint::anchor))
      .Field("axis", static_cast<Vec3 T::*>(&Joint::axis))
      .Field("autoConfigureConnectedAnchor",
             static_cast<bool T::*>(&Joint::autoConfigureConnectedAnchor))
      .Field("connectedAnchor", static_cast<Vec3 T::*>(&Joint::connectedAnchor))
      .Field("solverIterations", static_cast<int T::*>(&Joint::solverIterations));
}

}  // namespace wob
