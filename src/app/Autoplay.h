#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/BattleBot.h"
#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/Vec3.h"

namespace wob {

class Camera;
class Engine;
class GameObject;
class PlayerController;

// A bot that plays the play scene as a person would: after a short look it presses, holds the
// stick towards the goal of the active stage as the camera sees it, lets go now and then and
// presses again, and wiggles sideways when it stops getting closer. It keeps its own random
// stream, so the game's draws are the same whether or not the bot plays.
class Autoplay : public InputSource {
 public:
  // One stored level as the bot played it: from the first load that showed it to its clear.
  struct StageRun {
    int level = 0;       // "TextLevel" while playing it
    int stage = 0;       // 1-based index of the stage shown; 0 until the stage is picked
    int firstStep = 0;   // physics step of the first load that showed it
    int clearStep = -1;  // physics step of the clear; -1 while not cleared
    int attempts = 1;    // loads of the play scene spent on it
    int presses = 0;
    int Steps() const { return clearStep < 0 ? -1 : clearStep - firstStep; }
  };

  // The battle is fought in `battleStyle`; the stages are always the expert's.
  explicit Autoplay(Engine& engine, uint64_t seed = 1,
                    BattleBot::Style battleStyle = BattleBot::Style::Expert);

  void Sample(Input& input, int nextStep) override;

  const std::vector<StageRun>& Runs() const { return runs_; }
  const std::vector<BattleBot::Battle>& Battles() const { return battle_.Battles(); }
  int Clears() const;
  // One line per level played: stage, steps taken (or "playing"), attempts, presses.
  std::string Summary() const;

 private:
  enum class Phase { Look, Hold, Lift, Done };

  void OnNewLoad(int nextStep);
  void Choose(Input& input, int nextStep);
  // Stick axes that push the figure along the world direction `dir` as the camera sees it.
  std::pair<float, float> AxesTowards(Vec3 dir);
  Camera* MainCamera();
  Vec3 Steer(const PlayerController* pc, Vec3 body, Vec3 goal) const;
  void PlaceThumb();
  void Press(int frames);
  void Lift(int frames);

  Engine& engine_;
  Random random_;
  Ref<GameObject> stageController_;
  Ref<PlayerController> player_;
  Ref<GameObject> goal_;
  Ref<Camera> camera_;
  int cameraFrames_ = 0;  // empty once the scene it belonged to has gone
  Phase phase_ = Phase::Look;
  int phaseFrames_ = 0;  // frames left in the phase
  // A thumb low on the screen, above the banner: its stick stays below the figure, which
  // the follow camera keeps near the middle.
  PointerState pointer_{false, 540, 340};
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
  std::vector<StageRun> runs_;
  BattleBot battle_;  // takes the finger in the battle scene
};

}  // namespace wob
