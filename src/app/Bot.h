#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/BattleBot.h"
#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/Random.h"

namespace wob {

class Engine;
class GameObject;
class PlayerController;

// What every bot of the play scene shares: the record of the stages it played, the battle
// half, and a thumb kept low on the screen and off the buttons. A bot says what it does in
// one frame of a run in Play().
class Bot : public InputSource {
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

  void Sample(Input& input, int nextStep) final;

  const std::vector<StageRun>& Runs() const { return runs_; }
  const std::vector<BattleBot::Battle>& Battles() const { return battle_.Battles(); }
  int Clears() const;
  // One line per level played: stage, steps taken (or "playing"), attempts, presses.
  std::string Summary() const;

 protected:
  Bot(Engine& engine, uint64_t seed, BattleBot::Style battleStyle = BattleBot::Style::Expert);

  // One frame of the play scene. `pc` is the active player, null while there is none.
  virtual void Play(Input& input, PlayerController* pc, int nextStep) = 0;
  // A new load of the play scene came up.
  virtual void OnNewLoad() = 0;

  // Moves the finger; a fresh press counts towards the stage's presses and lands low on the
  // screen, off every control but the full-screen start prompt, so a long hold never ends as
  // a tap on a button.
  void SetDown(bool down);

  Engine& engine_;
  Random random_;
  // A thumb low on the screen, above the banner: its stick stays below the figure, which
  // the follow camera keeps near the middle.
  PointerState pointer_{false, 540, 340};

 private:
  void Watch(int nextStep);

  Ref<GameObject> stageController_;
  Ref<PlayerController> player_;
  std::vector<StageRun> runs_;
  BattleBot battle_;  // takes the finger in the battle scene
};

}  // namespace wob
