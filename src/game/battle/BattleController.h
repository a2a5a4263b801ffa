#pragma once

#include "game/player/RunController.h"

namespace wob {

class BattleManager;

// A fighter of the battle scene. The player's side (isEnemy 0) runs as the play scene's
// figure, with the stick taken as it is (the battle camera does not turn), input from the
// 31st step and one push on the torso for every skin. The opponent's side (isEnemy 1) wanders
// in phases towards targets near the marker `t1`. Both wait for the referee's start, stop at
// its decision, and count down the 39-step dash window `fbuffer`.
class BattleController : public RunController {
 public:
  int isEnemy = 0;
  Ref<GameObject> t1;  // the opponent's wander marker
  Ref<GameObject> t2, t3, player;
  int mphase = 0;   // steps spent in the current wander phase
  int mbuffer = 0;  // length of the current phase; 0 until the first target
  Vec3 targete;
  int isFukito = 0;  // 1 while the opponent's dash cycle is open
  int isStartX = 0;  // 1 once the referee has started the battle
  Ref<BattleManager> bm;
  int fbuffer = 0;  // the dash window: 1 to 39 after a dash, else 0
  Vec3 nowPos, prePos, sabun;
  int sabunbuffer = 0;

  static constexpr int kDashWindow = 39;

  // A battle writes no key: its presses are not the stage's.
  BattleController()
      : RunController({.faceSwitchStep = 10, .warmUpSteps = 30, .countsPresses = false}) {}

  void OnStart() override;
  void OnFrame() override;
  void OnStep() override;

 protected:
  Vec3 Steer(float h, float v) override;
  void Push() override;
  void CountCompletion() override;
  bool Decided() const override;

 private:
  // Before the referee's start or after its decision.
  bool Halted() const;
  void Wander();
  void ChooseTarget();
};

}  // namespace wob
