#include "game/stage/FailController.h"

#include "game/player/BoundController.h"
#include "game/player/PlayerController.h"
#include "platform/ComponentRegistry.h"
#include "platform/physics/Collider.h"

namespace wob {

void FailController::OnTriggerEnter(Collider& other) {
  GameObject& o = other.gameObject();
  switch (o.Layer()) {
    case 3:
      if (auto* bubble = o.GetComponent<BoundController>(); bubble && bubble->pc) {
        bubble->pc->Fail();
      }
      break;
    case 8:
      // A rival's bubble: its figure re-enters the course. The rival figures come with the
      // rivals; until then no object carries a rival bubble.
      break;
    default:
      break;
  }
}

WOB_REGISTER(FailController, t) {
  (void)t;
}

}  // namespace wob
