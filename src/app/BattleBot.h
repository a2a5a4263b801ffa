#pragma once

#include <string>
#include <vector>

#include "app/Thumb.h"
#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/Vec3.h"

namespace wob {

class BattleManager;
class Camera;
class Engine;

// The bot's half for the battle scene: it taps the start, then holds the stick towards the
// opponent and lets go when close, so the release dashes into it, and presses again.
// The expert sees the true positions every frame and waits until its bubble can dash. The
// person means to push at the opponent it sees on the screen and to let go once it looks
// close, and does it through a Thumb: late, held, a little off. It never knows more than the
// picture shows.
class BattleBot {
 public:
  enum class Style { Expert, Person };
  struct Battle {
    int startStep = -1;   // physics step of the start; -1 until started
    int decideStep = -1;  // physics step of the decision; -1 while undecided
    bool won = false;
  };

  // The person's thumb draws from its own stream, seeded from `seed`.
  BattleBot(Engine& engine, Random& random, Style style = Style::Expert, uint64_t seed = 1);

  // Drives the finger while a battle scene is up; false anywhere else.
  bool Drive(Input& input, PointerState& pointer, int nextStep);

  const std::vector<Battle>& Battles() const { return battles_; }
  std::string Summary() const;

  static constexpr float kDashRange = 4.5f;  // metres to the opponent at which to let go

 private:
  enum class Phase { Look, Tap, Hold, Lift };
  void Fight(Input& input, PointerState& pointer, const BattleManager& bm);
  void FightAsPerson(Input& input, PointerState& pointer, const BattleManager& bm);
  // The stick's axes for a push along `dir` as the battle camera shows it.
  std::pair<float, float> ScreenAxes(Vec3 dir);

  Engine& engine_;
  Random& random_;
  Style style_;
  Ref<BattleManager> bm_;
  Ref<Camera> camera_;
  int searchedLoad_ = -1;  // the load last searched for a referee (a walk of the whole scene)
  Phase phase_ = Phase::Look;
  int frames_ = 0;  // frames left in the phase
  int held_ = 0;    // frames the current press has lasted
  std::vector<Battle> battles_;
  // The person: what it means to do, and the thumb that does it.
  Thumb thumb_;
  bool meantDown_ = false;
  int pushed_ = 0;   // frames the meant push has lasted
  int pushFor_ = 0;  // frames it goes on at most
  int watch_ = 0;    // frames left of watching after a let-go
  float letGo_ = 0;  // how close it lets go, as it judges it on the screen
};

}  // namespace wob
