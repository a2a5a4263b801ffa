#pragma once

#include <cstdint>
#include <utility>

#include "app/Bot.h"
#include "platform/Vec3.h"

namespace wob {

class Camera;

// The expert bot: after a short look it presses, holds the stick towards the goal of the
// active stage as the camera sees it, leaning against drift every frame, lets go now and then
// and presses again, and wiggles sideways when it stops getting closer. It knows where the
// goal is wherever the camera looks. It keeps its own random stream, so the game's draws are
// the same whether or not the bot plays.
class Autoplay : public Bot {
 public:
  explicit Autoplay(Engine& engine, uint64_t seed = 1) : Bot(engine, seed) {}

 private:
  enum class Phase { Look, Hold, Lift, Done };

  void OnNewLoad() override;
  void Play(Input& input, PlayerController* pc, int nextStep) override;
  // Stick axes that push the figure along the world direction `dir` as the camera sees it.
  std::pair<float, float> AxesTowards(Vec3 dir);
  Camera* MainCamera();
  Vec3 Steer(const PlayerController* pc, Vec3 body, Vec3 goal) const;
  void Press(int frames);
  void Lift(int frames);

  Ref<GameObject> goal_;
  Ref<Camera> camera_;
  int cameraFrames_ = 0;  // empty once the scene it belonged to has gone
  Phase phase_ = Phase::Look;
  int phaseFrames_ = 0;  // frames left in the phase
  std::pair<float, float> axes_{0, 0};
  // Progress watch: distance to the goal at the last check, frames until the next check.
  bool watching_ = false;
  float lastDistance_ = 0;
  // Where the figure stood when the bot first saw this load: the course runs from there.
  bool hasLine_ = false;
  Vec3 lineStart_;
  int watchFrames_ = 0;
  int wiggleFrames_ = 0;
  float wiggleSide_ = 1;
};

}  // namespace wob
