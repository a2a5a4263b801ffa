#pragma once

#include <vector>

#include "game/player/CameraGuard.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class Camera;

// The rig that carries the main camera. It trails the figure's body at the offset it had at
// start, at most `maxStep` per physics step, and once the bubble's run is 200 steps old it
// turns about the vertical axis while it moves, where the variant turns at all: towards the
// goal while the goal is ahead, else towards the way it moves. Each frame its cameras are kept
// where they see the figure (CameraGuard), and told what to keep in sight, so that whatever
// stands in the way is drawn faded.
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
  void OnFrame() override;

 protected:
  ChaserRig(float maxStep, bool turns) : maxStep_(maxStep), turns_(turns) {}
  // The bubble's `kos`; 0 without a bubble.
  virtual int BubbleKos() const = 0;

 private:
  Vec3 Way(Vec3 motion);

  Ref<GameObject> goal_;
  float maxStep_;
  bool turns_;
  std::vector<CameraGuard> guards_;
  bool guarded_ = false;
  Ref<GameObject> figureSeen_;
  std::vector<Ref<Camera>> figureCameras_;
  std::vector<WaterSurface> water_;
  int waterLoad_ = -1;
};

}  // namespace wob
