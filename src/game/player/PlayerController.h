#pragma once

#include "game/player/RunController.h"

namespace wob {

// The run of the play scene's figure: started, paused, completed, failed. The stick becomes a
// camera-relative push, routed to the rig's bodies by the figure's skin. A clear advances the
// progress keys and, 99 steps later, loads the next scene.
class PlayerController : public RunController {
 public:
  int toBattle = 0;  // not 0: a clear leads to the battle scene

  static constexpr int kWarmUpSteps = 100;

  PlayerController()
      : RunController({.faceSwitchStep = 60, .warmUpSteps = kWarmUpSteps, .countsPresses = true}) {}

  void StartGame();

  void OnStart() override;

 protected:
  Vec3 Steer(float h, float v) override;
  void Push() override;
  void CountCompletion() override;

 private:
  void MilestoneOffer();
  void OfferInterstitial();
  void RouteBySkin(Vec3 d);
  void RouteByLimb();
};

}  // namespace wob
