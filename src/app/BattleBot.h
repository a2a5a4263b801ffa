#pragma once

#include <deque>
#include <string>
#include <vector>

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
// person sees the fighters on the screen a reaction late, holds and lets go like a thumb (a
// push held for a while, re-aimed a few times a second, a little off), and never knows more
// than the picture shows.
class BattleBot {
 public:
  enum class Style { Expert, Person };
  struct Battle {
    int startStep = -1;   // physics step of the start; -1 until started
    int decideStep = -1;  // physics step of the decision; -1 while undecided
    bool won = false;
  };

  BattleBot(Engine& engine, Random& random, Style style = Style::Expert)
      : engine_(engine), random_(random), style_(style) {}

  // Drives the finger while a battle scene is up; false anywhere else.
  bool Drive(Input& input, PointerState& pointer, int nextStep);

  const std::vector<Battle>& Battles() const { return battles_; }
  std::string Summary() const;

  static constexpr float kDashRange = 4.5f;  // metres to the opponent at which to let go

 private:
  enum class Phase { Look, Tap, Hold, Lift };
  // What the person saw in one frame: both torsos on the floor plane.
  struct Sight {
    Vec3 me, foe;
  };

  void Fight(Input& input, PointerState& pointer, const BattleManager& bm);
  void FightAsPerson(Input& input, PointerState& pointer, const BattleManager& bm);
  // The stick's axes for a push along `dir` as the battle camera shows it.
  std::pair<float, float> ScreenAxes(Vec3 dir);
  // A direction turned by up to `degrees` either way about the vertical.
  Vec3 Off(Vec3 dir, float degrees);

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
  // The person's eye and thumb.
  std::deque<Sight> seen_;    // newest first
  int lag_ = 12;              // frames between a sight and the thumb acting on it
  int glance_ = 0;            // frames until the thumb is re-aimed
  float letGo_ = kDashRange;  // how close it lets go, as it judges it on the screen
  int settle_ = 0;            // frames a press pushes before it may let go
  std::pair<float, float> axes_{0, 0};
};

}  // namespace wob
