/*
 * Trigger overlaps and solid contacts both end in Touched, which filters by layer and then drives
 * the rig in rc. With rc empty a touch does nothing.
 */
#include "game/battle/TouchDetection.h"

#include "game/battle/RagControllerEnem.h"
#include "platform/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"

namespace wob {

void TouchDetection::OnStart() {
  rb = GetComponent<Rigidbody>();
}

void TouchDetection::OnTriggerEnter(Collider& other) {
  Touched(other.gameObject());
}

void TouchDetection::OnContactEnter(const Contact& contact) {
  if (contact.gameObject) Touched(*contact.gameObject);
}

// Every touch pushes again: a figure already down is shoved on.
void TouchDetection::Touched(const GameObject& other) {
  if (other.Layer() != 3 && other.Layer() != 6) return;
  if (!rc) return;
  // The ragdoll goes on before the pushes, so they act on a limp figure. Their strength is fixed,
  // whatever the speed of the touch.
  rc->SetRagdoll(true);
  rc->PushRug({0, 0, 40});
  rc->PushRug({0, -15, 0});
}

WOB_REGISTER(TouchDetection, t) {
  t.Field("rb", &TouchDetection::rb).Field("rc", &TouchDetection::rc);
}

}  // namespace wob
