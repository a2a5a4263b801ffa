#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

// A car driving straight by `dir` a physics step, back at its start every 300 steps. A
// figure hitting it is thrown away from the hit: three times as hard when the bubble hits.
class CarController : public Component {
 public:
  Ref<GameObject> Player;  // "Player" as found at the start, else the active figure
  int buffer = 0;          // steps since the last return, 0..299
  Vec3 iniPos;
  Vec3 dir;  // world displacement per physics step

  static constexpr int kLapSteps = 300;

  void OnStart() override;
  void OnStep() override;
  void OnContactEnter(const Contact& contact) override;
};

}  // namespace wob
