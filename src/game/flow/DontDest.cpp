/*
 * Claims the class's static instance on creation, or gives way to a live holder.
 */
#include "game/flow/DontDest.h"

#include "game/flow/Keeper.h"
#include "platform/ComponentRegistry.h"

namespace wob {

Ref<DontDest> DontDest::instance;

void DontDest::OnCreate() {
  KeepSingle(*this, instance);
}

WOB_REGISTER(DontDest, t) {
  t.SingleInstance();
}

}  // namespace wob
