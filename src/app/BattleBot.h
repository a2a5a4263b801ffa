#pragma once

#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/Random.h"

namespace wob {

class BattleManager;
class Engine;

// The bot's half for the battle scene: it taps the start, waits until its bubble can dash,
// then holds the stick towards the opponent and lets go when close, so the release dashes
// into it, and presses again.
class BattleBot {
 public:
  struct Battle {
    int startStep = -1;   // physics step of the start; -1 until started
    int decideStep = -1;  // physics step of the decision; -1 while undecided
    bool won = false;
  };

  BattleBot(Engine& engine, Random& random) : engine_(engine), random_(random) {}

  // Drives the finger while a battle scene is up; false anywhere else.
  bool Drive(Input& input, PointerState& pointer, int nextStep);

  const std::vector<Battle>& Battles() const { return battles_; }
  std::string Summary() const;

  static constexpr float kDashRange = 4.5f;  // metres to the opponent at which to let go

 private:
  enum class Phase { Look, Tap, Hold, Lift };

  void Fight(Input& input, PointerState& pointer, const BattleManager& bm);

  Engine& engine_;
  Random& random_;
  Ref<BattleManager> bm_;
  int searchedLoad_ = -1;  // the load last searched for a referee (a walk of the whole scene)
  Phase phase_ = Phase::Look;
  int frames_ = 0;  // frames left in the phase
  int held_ = 0;    // frames the current press has lasted
  std::vector<Battle> battles_;
};

}  // namespace wob
