#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class PlayerController;
class Rigidbody;
class SkinManager;

// The goal. Bumping its solid body pops up "Perfect" once; entering its trigger volume clears
// the stage once and lets the goal fall free. Both tell the player figure by layer (3 or 6).
class GoalController : public Component {
 public:
  Ref<PlayerController> pc;  // the active figure's; refreshed every 10 steps until the goal
  Ref<Rigidbody> rb;         // kinematic until the goal is reached
  Ref<SkinManager> sm;
  int cbuffer = 0;
  int isGoal = 0;
  Ref<GameObject> Perfect;  // the pop-up
  Vec3 iniPerSca;           // its laid-out scale
  int ishit = 0;

  static constexpr int kRefreshSteps = 10;
  static constexpr float kPopSeconds = 0.5f;

  void OnStart() override;
  void OnStep() override;
  void OnContactEnter(const Contact& contact) override;
  void OnContactStay(const Contact& contact) override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void PerfectHit(const Contact& contact);
  PlayerController* ActivePlayer() const;
};

}  // namespace wob
