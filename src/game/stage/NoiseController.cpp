/*
 * Makes the empty component creatable by name through the registry.
 */
#include "game/stage/NoiseController.h"

#include "platform/ComponentRegistry.h"

namespace wob {

WOB_REGISTER(NoiseController, t) {
  (void)t;
}

}  // namespace wob
