/*
 * Multiplies the step's turn in on the right, so its axis follows the object's own rotation.
 */
#include "game/stage/BackRotate.h"

#include "platform/ComponentRegistry.h"

namespace wob {

void BackRotate::OnStep() {
  Transform& t = transform();
  t.SetLocalRotation(t.LocalRotation() * Quat::AngleAxis(kDegreesPerStep, Vec3::Forward()));
}

WOB_REGISTER(BackRotate, t) {
  (void)t;
}

}  // namespace wob
