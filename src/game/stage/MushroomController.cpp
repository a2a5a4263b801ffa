/*
 * Trigger and contact reports, on entry and on stay, all lead to one wobble, and the step hook
 * then counts up to the moment the scale is restored. The start hook must have captured the scale
 * first, since both the punch and the restore use it.
 */
#include "game/stage/MushroomController.h"

#include "game/stage/Figures.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Tween.h"
#include "platform/Tweens.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"

namespace wob {

void MushroomController::OnStart() {
  iniSca = transform().LocalScale();
  rb = GetComponent<Rigidbody>();
  mc = GetComponent<MeshCollider>();
  if (rb) rb->isKinematic = true;
  if (mc) mc->convex = false;
}

void MushroomController::OnTriggerEnter(Collider& other) {
  if (IsFigure(other)) Wobble();
}
void MushroomController::OnTriggerStay(Collider& other) {
  OnTriggerEnter(other);
}
void MushroomController::OnContactEnter(const Contact& contact) {
  if (IsFigure(contact)) Wobble();
}
void MushroomController::OnContactStay(const Contact& contact) {
  OnContactEnter(contact);
}

void MushroomController::Wobble() {
  // Stay reports repeat while a figure rests here; a nonzero buffer turns them away, so punches
  // never stack.
  if (buffer != 0) return;
  engine().GetTweens().PunchScale(transform(), iniSca * 1.2f, 0.2f, 10, 1);
  buffer = 1;
}

void MushroomController::OnStep() {
  if (buffer <= 0) return;
  buffer += 1;
  // The touch sets 1, so the count equals 100 on the 99th step and is past it afterwards: the
  // scale is written once.
  if (buffer == kResetAt) transform().SetLocalScale(iniSca);
}

WOB_REGISTER(MushroomController, t) {
  t.Field("iniSca", &MushroomController::iniSca)
      .Field("buffer", &MushroomController::buffer)
      .Field("rb", &MushroomController::rb)
      .Field("mc", &MushroomController::mc);
}

}  // namespace wob
