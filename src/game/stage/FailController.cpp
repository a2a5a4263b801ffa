/*
 * Turns a trigger entry into a Fail call on the controller behind the bubble, choosing which
 * bubble component to look for by the entering object's layer.
 */
#include "game/stage/FailController.h"

#include "game/battle/BoundControllerEnemy.h"
#include "game/battle/EnemyController.h"
#include "game/player/BoundController.h"
#include "game/player/PlayerController.h"
#include "platform/ComponentRegistry.h"
#include "platform/physics/Collider.h"

namespace wob {

void FailController::OnTriggerEnter(Collider& other) {
  GameObject& o = other.gameObject();
  switch (o.Layer()) {
    case 3:
      // The layer alone is not enough: an object without the component, or a bubble with no
      // controller set, is ignored.
      if (auto* bubble = o.GetComponent<BoundController>(); bubble && bubble->pc) {
        bubble->pc->Fail();
      }
      break;
    case 8:
      if (auto* bubble = o.GetComponent<BoundControllerEnemy>(); bubble && bubble->ec) {
        bubble->ec->Fail();
      }
      break;
    default:
      break;
  }
}

WOB_REGISTER(FailController, t) {
  (void)t;
}

}  // namespace wob
