/*
 * Polls reachability on a step counter and shows or hides a notice to match, starting hidden.
 */
#include "game/meta/NetworkCheck.h"

#include "game/meta/ScreenTweens.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"

namespace wob {

void NetworkCheck::OnStart() {
  screen_tweens::Show(ne, false);
}

void NetworkCheck::OnStep() {
  // The counter goes from 0 to 20 before a check, so the first nineteen steps leave the notice
  // hidden even when offline.
  buffer += 1;
  if (buffer < kCheckSteps) return;
  screen_tweens::Show(ne, !engine().InternetReachable());
  buffer = 0;
}

WOB_REGISTER(NetworkCheck, t) {
  t.Field("ne", &NetworkCheck::ne).Field("buffer", &NetworkCheck::buffer);
}

}  // namespace wob
