/*
 * Copies the target's position each frame; rotation stays untouched, and no target means no move.
 */
#include "game/player/HandKotei.h"

#include "platform/ComponentRegistry.h"

namespace wob {

void HandKotei::OnFrame() {
  if (target) transform().SetPosition(target->transform().Position());
}

WOB_REGISTER(HandKotei, t) {
  t.Field("target", &HandKotei::target);
}

}  // namespace wob
