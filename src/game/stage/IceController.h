#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class Rigidbody;

// An ice block that breaks on the player's bubble's second touch: the first costs a life and
// locks it for 9 physics steps, so one bump that touches twice counts once.
class IceController : public Component {
 public:
  int isTouch = 0;  // touch lock: 0 ready, else steps since the touch
  Ref<Rigidbody> rb;
  int life = 0;  // touches left; 2 at the start
  int buf = 0;   // not used

  static constexpr int kLockSteps = 10;

  void OnStart() override;
  void OnStep() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace wob
