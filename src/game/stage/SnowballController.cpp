/*
 * An ordinary ball bursts inside the trigger report itself, while a wall ball is only marked there
 * and counted down by the step hook. isTouch carries that state between the two hooks.
 */
#include "game/stage/SnowballController.h"

#include "game/stage/Figures.h"
#include "game/stage/Shatter.h"
#include "platform/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace wob {

void SnowballController::OnStart() {
  rb = GetComponent<Rigidbody>();
}

void SnowballController::OnTriggerEnter(Collider& other) {
  if (isTouch != 0) return;
  if (isWall != 0) {
    if (IsFigure(other)) isTouch = 1;
    return;
  }
  if (!IsPlayer(other)) return;
  isTouch = 1;
  Burst(&other);
}

void SnowballController::OnStep() {
  if (isWall != 1 || isTouch <= 0) return;
  isTouch += 1;
  // The touch sets 1 and each step adds 1, so 10 is reached on the ninth step.
  if (isTouch != kFuseSteps) return;
  isTouch = 0;
  Burst(nullptr);
}

// The shove is given before the ball goes, as the shatterer takes the ball's place at once.
void SnowballController::Burst(const Collider* by) {
  if (rb) rb->AddForce(Vec3(0, 0, 5), ForceMode::Impulse);
  if (by) {
    ShatterHitBy(gameObject(), *by);
  } else {
    // With no collider to measure from, the hit is placed one unit behind the centre and aimed
    // forward through it.
    ShatterFrom(gameObject(), transform().Position() - Vec3::Forward(), Vec3::Forward());
  }
}

WOB_REGISTER(SnowballController, t) {
  t.Field("isTouch", &SnowballController::isTouch)
      .Field("rb", &SnowballController::rb)
      .Field("isWall", &SnowballController::isWall);
}

}  // namespace wob
