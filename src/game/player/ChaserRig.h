#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

// The rig that carries the main camera. It trails the figure's body at the offset it had at
// start, at most `maxStep` per physics step, and once the bubble's run is 200 steps old it
// turns about the vertical axis while it moves, where the variant turns at all: towards the
// goal while the goal is ahead, else towards the way it moves.
class ChaserRig : public Component {
 public:
  Ref<GameObject> target;  // the active figure's body; replaced on skin changes
  Vec3 offset;             // own position minus target position at start
  Vec3 _prevPosition;      // own position at the previous turning step

  static constexpr int kTurnAfter = 200;
  static constexpr float kTurnBlend = 0.1f;
  static constexpr float kGoalNear = 12;  // metres; closer than this the goal is no heading

  void OnStart() override;
  void OnStep() override;

 protected:
  ChaserRig(float maxStep, bool turns) : maxStep_(maxStep), turns_(turns) {}
  // The bubble's `kos`; 0 without a bubble.
  virtual int BubbleKos() const = 0;

 private:
  Vec3 Way(Vec3 motion);

  Ref<GameObject> goal_;
  float maxStep_;
  bool turns_;
};

}  // namespace wob
