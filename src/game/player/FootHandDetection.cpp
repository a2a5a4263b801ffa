/*
 * Contact callbacks switch the limb's collider between solid and trigger, while a step count begun
 * by the first touch restores it independently of them.
 */
#include "game/player/FootHandDetection.h"

#include "platform/ComponentRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"

namespace wob {
namespace {

bool PassesThrough(const Contact& contact) {
  if (!contact.collider) return false;
  const GameObject& o = contact.collider->gameObject();
  return o.CompareTag("Snow") || o.CompareTag("Hall");
}

}  // namespace

void FootHandDetection::OnStart() {
  cc = GetComponent<Collider>();
  if (cc) cc->isTrigger = false;
}

void FootHandDetection::OnContactStay(const Contact& contact) {
  if (!PassesThrough(contact)) return;
  if (cc) cc->isTrigger = true;
  // Later touches don't restart a running count.
  if (koas == 0) koas = 1;
}

void FootHandDetection::OnContactExit(const Contact& contact) {
  if (PassesThrough(contact) && cc) cc->isTrigger = false;
}

void FootHandDetection::OnStep() {
  if (koas < 1) return;
  ++koas;
  // Equality makes this fire once: koas climbs from 1 to 70 in 69 steps, then counts on past it.
  if (koas == kRestoreAt && cc) cc->isTrigger = false;
}

WOB_REGISTER(FootHandDetection, t) {
  t.Field("cc", &FootHandDetection::cc).Field("koas", &FootHandDetection::koas);
}

}  // namespace wob
