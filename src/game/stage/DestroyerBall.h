#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

// A self-removing effect: starts its splash, lets the splash go free so it outlives the ball,
// and removes its own object on the 80th physics step.
class DestroyerBall : public Component {
 public:
  int count = 0;         // physics steps since creation
  Ref<GameObject> spla;  // the splash effect; optional

  static constexpr int kLifeSteps = 80;

  void OnStart() override;
  void OnStep() override;
};

}  // namespace wob
