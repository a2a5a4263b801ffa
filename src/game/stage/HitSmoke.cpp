/*
 * Plays a puff on request and uses buffer as the cool-down, which OnStep counts back to ready.
 */
#include "game/stage/HitSmoke.h"

#include "platform/ComponentRegistry.h"
#include "platform/fx/ParticleSystem.h"

namespace wob {

void HitSmoke::PlayeSmoke() {
  if (buffer != 0) return;
  if (ps) ps->Play();
  buffer = 1;
}

void HitSmoke::StopSmoke() {
  // The lock keeps running: stopping a puff does not allow the next one sooner.
  if (ps) ps->Stop();
}

void HitSmoke::OnStep() {
  if (target) transform().SetPosition(target->transform().Position());
  if (buffer > 0) buffer = buffer + 1 == kLockSteps + 1 ? 0 : buffer + 1;
}

WOB_REGISTER(HitSmoke, t) {
  t.Field("target", &HitSmoke::target)
      .Field("ps", &HitSmoke::ps)
      .Field("buffer", &HitSmoke::buffer)
      .Op("PlayeSmoke", &HitSmoke::PlayeSmoke)
      .Op("StopSmoke", &HitSmoke::StopSmoke);
}

}  // namespace wob
