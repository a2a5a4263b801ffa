#pragma once

#include "platform/Component.h"

namespace wob {

// A fail volume: fails the run of whichever figure's bubble falls in. Only bubbles count
// (layer 3 the player's, 8 a rival's); limbs and bodies pass through without effect.
class FailController : public Component {
 public:
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace wob
