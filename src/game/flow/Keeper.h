#pragma once

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Object.h"

namespace wob {

// The single-instance rule shared by the keeper components: the first of a class survives
// scene loads; a copy that a reloaded scene brings along removes its own object on creation.
template <class T>
void KeepSingle(T& self, Ref<T>& instance) {
  if (instance && !instance->gameObject().IsDestroyed()) {
    self.engine().Destroy(self.gameObject());
    return;
  }
  instance = &self;
  self.engine().KeepAcrossLoads(self.gameObject());
}

}  // namespace wob
