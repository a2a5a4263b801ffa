/*
 * Takes a life for each unlocked entry on layer 3 and shatters the block at zero, while OnStep
 * times the lock.
 */
#include "game/stage/IceController.h"

#include "game/stage/Shatter.h"
#include "platform/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace wob {

void IceController::OnStart() {
  rb = GetComponent<Rigidbody>();
  life = 2;
}

void IceController::OnStep() {
  // A touch sets 1, eight steps bring it to 9 and the ninth clears it.
  if (isTouch > 0) isTouch = isTouch + 1 == kLockSteps ? 0 : isTouch + 1;
}

void IceController::OnTriggerEnter(Collider& other) {
  if (isTouch != 0 || other.gameObject().Layer() != 3) return;
  life -= 1;
  // Tests for exactly zero, so a life below it does not shatter again.
  if (life == 0) ShatterHitBy(gameObject(), other);
  isTouch = 1;
}

WOB_REGISTER(IceController, t) {
  t.Field("isTouch", &IceController::isTouch)
      .Field("rb", &IceController::rb)
      .Field("life", &IceController::life)
      .Field("buf", &IceController::buf);
}

}  // namespace wob
