#pragma once

#include "game/player/PlayerBubble.h"

namespace wob {

class BattleController;
class BattleManager;
class EnemyController;
class Rigidbody;

// A fighter's bubble. On the player's side it runs as the play scene's bubble with the stick
// taken as it is, a dash on release (which opens the fighter's dash window), a stronger pull
// from the 11th step after the first press, and milder snow reactions; the limbs never pass
// through. On the opponent's side it throws the whole rig at the player every 200 to 299
// physics steps, and, where the scene gives it a reach, sooner when the player has come that
// close and stayed a moment. Both stop at the referee's decision.
class BoundControllerX : public PlayerBubble {
 public:
  Ref<BattleController> pc;
  Ref<EnemyController> ec;  // carried, not read
  Ref<GameObject> toge;
  float iniScaToge = 0;
  int isEnemy = 0;
  int fbuffer = 0;  // steps counted in the opponent's dash cycle
  int fiki = 0;     // the opponent's current dash interval
  Ref<BattleManager> bm;
  // The opponent's eye: a player within dashReach metres of its body for dashWait steps
  // brings the dash forward, at least dashRest steps into a cycle. 0: only the interval.
  float dashReach = 0;
  int dashWait = 0;
  int dashRest = 0;
  float dashPower = 1;  // the throw's scale, for fighters heavier than the play figure

  void OnStart() override;
  void OnFrame() override;
  void OnStep() override;

 protected:
  bool Paused() const override;
  Vec3 StickToWorld(Vec3 stick) const override { return stick; }
  void OnRelease() override;
  void PullDown() override;
  bool Reacts() const override;
  bool ReactsInside() const override { return PlayerBubble::Reacts(); }
  bool ReactsOnExit() const override { return !Decided(); }
  bool LimbsPass() const override { return false; }
  void SnowEnter() override;
  void SnowStay(Collider& other) override;
  void SnowHit(Vec3 point) override;
  void SnowRub(Vec3 point) override;
  void LeaveTrigger(const GameObject& other) override;

 private:
  bool Decided() const;
  void DashCycle();
  void Dash();
  bool SeesPlayerClose();
  const Rigidbody* PlayerTorso() const;

  static constexpr int kThrownSteps = 39;  // as long as the dash window
  int near_ = 0;                           // steps the player has been within reach
  int thrown_ = 0;                         // steps left of the steer's rest after such a dash
};

}  // namespace wob
