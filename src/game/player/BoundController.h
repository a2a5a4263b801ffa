#pragma once

#include "game/player/PlayerBubble.h"

namespace wob {

class PlayerController;

// The play scene's bubble. The stick turns with the camera; releasing the finger launches the
// figure on stages that allow it; snow and halls let the limbs pass through for a few steps.
class BoundController : public PlayerBubble {
 public:
  Ref<PlayerController> pc;

 protected:
  bool Paused() const override;
  Vec3 StickToWorld(Vec3 stick) const override;
  void OnRelease() override;
  void PullDown() override;
};

}  // namespace wob
