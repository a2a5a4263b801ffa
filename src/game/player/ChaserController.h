#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class BoundController;

// The rig that carries the main camera. It trails the figure's body at the offset it had at
// start, at most 2.5 m per physics step, and once the run is 200 steps old it turns about the
// vertical axis towards the way it moves.
class ChaserController : public Component {
 public:
  Ref<GameObject> target;  // the active figure's body; replaced on skin changes
  Vec3 offset;             // own position minus target position at start
  Vec3 _prevPosition;      // own position at the previous turning step
  Ref<BoundController> bc;

  static constexpr float kMaxStep = 2.5f;
  static constexpr int kTurnAfter = 200;
  static constexpr float kTurnBlend = 0.1f;

  void OnStart() override;
  void OnStep() override;
};

}  // namespace wob
