#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class Rigidbody;

// A parked car: placed with a random sideways offset and heading at the start (unless
// isTrack), and knocked away once when the player's figure runs into it.
class CarManager : public Component {
 public:
  Ref<Rigidbody> rb;  // kinematic until hit
  int isHit = 0;
  float maxX = 0;  // upper bound of the x offset
  float minY = 0;  // lower bound of the x offset
  int isTrack = 0;

  void OnStart() override;
  void OnContactEnter(const Contact& contact) override;
};

}  // namespace wob
