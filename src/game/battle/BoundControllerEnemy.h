#pragma once

#include "game/player/Bubble.h"

namespace wob {

class EnemyController;

// A rival's bubble. It swells while its AI is on an active stretch and goes down while it
// rests, presses the rival down while the player's finger is held in the open, and reacts to
// snow and halls as the player's bubble does.
class BoundControllerEnemy : public Bubble {
 public:
  Ref<EnemyController> ec;  // the AI: its ebuffer tells an active stretch from a rest
  Ref<GameObject> toge;     // spikes worn with isSkin 1 or 2
  float iniScaToge = 0;

  static constexpr float kCeiling = 40;
  static constexpr Vec3 kRestGizmo{0, -0.9f, 0};

  void OnStart() override;
  void OnFrame() override;
  void OnStep() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnContactEnter(const Contact& contact) override;
  void OnContactStay(const Contact& contact) override;

 private:
  bool Spiky() const { return (isSkin == 1 || isSkin == 2) && toge; }
};

}  // namespace wob
