#pragma once

#include "platform/ComponentRegistry.h"
#include "platform/physics/Collider.h"

namespace wob {

// The fields every collider type shares, for the registrations of the concrete types.
template <class T>
void AddColliderFields(TypeBuilder<T>& t) {
  t.Field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger))
      .Field("center", static_cast<Vec3 T::*>(&Collider::center))
      .Field("friction", static_cast<float T::*>(&Collider::friction))
      .Field("bounciness", static_cast<float T::*>(&Collider::bounciness));
}

}  // namespace wob
