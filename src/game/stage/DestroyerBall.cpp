/*
 * Frees the splash from the ball at the start, then counts steps until the ball destroys itself.
 */
#include "game/stage/DestroyerBall.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/fx/ParticleSystem.h"

namespace wob {

void DestroyerBall::OnStart() {
  if (!spla) return;
  if (auto* ps = spla->GetComponent<ParticleSystem>()) ps->Play();
  spla->transform().SetParent(nullptr, true);
}

void DestroyerBall::OnStep() {
  // Compares the count before raising it: it reads 79 on the 80th step.
  if (count++ == kLifeSteps - 1) engine().Destroy(gameObject());
}

WOB_REGISTER(DestroyerBall, t) {
  t.Field("count", &DestroyerBall::count).Field("spla", &DestroyerBall::spla);
}

}  // namespace wob
