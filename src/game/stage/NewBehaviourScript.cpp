/*
 * Registers the type by name, exposing no fields or operations.
 */
#include "game/stage/NewBehaviourScript.h"

#include "platform/ComponentRegistry.h"

namespace wob {

WOB_REGISTER(NewBehaviourScript, t) {
  (void)t;
}

}  // namespace wob
