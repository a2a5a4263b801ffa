#pragma once

#include "game/player/FigureController.h"

namespace wob {

class BoundControllerEnemy;
class SkinManager;

// A rival's chase AI. It starts with the player, then alternates active stretches (bubble
// up, pushing towards the player) with rests (bubble down, drifting). A fall into a fail
// volume (or a throw that leaves it far below, beside or ahead of the player) drops it behind and
// above the player, and once it has had time to land it chases again.
class EnemyController : public FigureController {
 public:
  Ref<BoundControllerEnemy> bc;
  Ref<GameObject> player;        // the body chased: the player figure's bod
  int ebuffer = 0;               // active stretch countdown; resting at 0 or below
  int tbuffer = 0;               // the negative value at which a rest ends
  int inibuffer = 0;             // warm-up count of the first active steps
  int yokobuffer = 0;            // steps steering sideways on the current side
  int preYoko = 0, nowYoko = 0;  // side of the player: 1 right (larger x), 0 left
  int myokobuffer = 0;           // length of the sideways pause
  Ref<SkinManager> sm;
  int cbuffer = 0;  // counts to the 10-step re-check of the chased body
  int buffer = 0;
  int stabuffer = 0;  // counts to the 10-step start check

  static constexpr int kWarmUpSteps = 100;
  static constexpr float kTooFarAhead = 20;
  static constexpr int kDropSteps = 100;   // from the drop to the chase again
  static constexpr float kLostBelow = 30;  // this far below the player it has fallen off
  static constexpr float kLostAside = 60;  // and this far sideways, past any course's edge
  // and this far ahead: a chasing rival stops dead at kTooFarAhead, only a throw gets here
  static constexpr float kLostAhead = 60;

  void Fail();
  void OnComp();
  void Restart() {}

  void OnStart() override;
  void OnFrame() override;
  void OnStep() override;

 private:
  void Begin();
  void DrawMood();
  Ref<GameObject> PlayerBody() const;
  void Rest();
  void SteerSideways(float rx, float px);
  void SteerForwards(float rz, float pz);
  bool Lost() const;

  int dropped_ = 0;  // steps since the last drop
};

}  // namespace wob
