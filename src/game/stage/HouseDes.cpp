/*
 * Shatters its object on the first player-layer trigger entry, with isTouch set beforehand so that
 * further entries are ignored.
 */
#include "game/stage/HouseDes.h"

#include "game/stage/Figures.h"
#include "game/stage/Shatter.h"
#include "platform/ComponentRegistry.h"
#include "platform/physics/Collider.h"

namespace wob {

void HouseDes::OnTriggerEnter(Collider& other) {
  if (isTouch != 0 || !IsPlayer(other)) return;
  isTouch = 1;
  ShatterHitBy(gameObject(), other);
}

WOB_REGISTER(HouseDes, t) {
  t.Field("isTouch", &HouseDes::isTouch);
}

}  // namespace wob
