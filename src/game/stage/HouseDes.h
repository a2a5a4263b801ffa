#pragma once

#include "platform/Component.h"

namespace wob {

// A house that bursts into pieces of itself at the player's first touch.
class HouseDes : public Component {
 public:
  int isTouch = 0;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace wob
