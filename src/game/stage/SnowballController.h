#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class Rigidbody;

// A snowball that bursts when the player touches it; the wall kind (isWall) is lit by any
// figure, rivals too, and bursts 9 physics steps later.
class SnowballController : public Component {
 public:
  int isTouch = 0;  // 0 untouched; the wall kind counts steps from the touch
  Ref<Rigidbody> rb;
  int isWall = 0;

  static constexpr int kFuseSteps = 10;

  void OnStart() override;
  void OnStep() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  // By the collider that touched it, or, lit earlier, on its own.
  void Burst(const Collider* by);
};

}  // namespace wob
