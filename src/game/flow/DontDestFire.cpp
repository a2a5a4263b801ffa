/*
 * Hands itself to KeepSingle on creation, with a static reference that outlasts the scene.
 */
#include "game/flow/DontDestFire.h"

#include "game/flow/Keeper.h"
#include "platform/ComponentRegistry.h"

namespace wob {

Ref<DontDestFire> DontDestFire::instance;

void DontDestFire::OnCreate() {
  KeepSingle(*this, instance);
}

WOB_REGISTER(DontDestFire, t) {
  t.SingleInstance();
}

}  // namespace wob
