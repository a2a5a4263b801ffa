#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class ParticleSystem;

// A smoke puff that follows its target; a puff locks further puffs for 100 physics steps.
class HitSmoke : public Component {
 public:
  Ref<GameObject> target;
  Ref<ParticleSystem> ps;
  int buffer = 0;  // 0 ready, else steps since the puff

  static constexpr int kLockSteps = 100;

  void PlayeSmoke();
  void StopSmoke();

  void OnStep() override;
};

}  // namespace wob
