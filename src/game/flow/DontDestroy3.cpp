/*
 * Registers itself as its class's one keeper on creation, unless a live one exists.
 */
#include "game/flow/DontDestroy3.h"

#include "game/flow/Keeper.h"
#include "platform/ComponentRegistry.h"

namespace wob {

Ref<DontDestroy3> DontDestroy3::instance;

void DontDestroy3::OnCreate() {
  KeepSingle(*this, instance);
}

WOB_REGISTER(DontDestroy3, t) {
  t.SingleInstance();
}

}  // namespace wob
