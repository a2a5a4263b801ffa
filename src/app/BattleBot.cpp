#include "app/BattleBot.h"

#include <algorithm>
#include <sstream>
#include <tuple>

#include "game/battle/BattleController.h"
#include "game/battle/BattleManager.h"
#include "game/battle/BoundControllerX.h"
#include "game/player/Ragcontroller.h"
#include "platform/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace wob {
namespace {

// What the person means to do, in frames at 60 a second; the thumb carries it out late.
constexpr int kPushMin = 60, kPushMax = 150;   // a push is held 1 to 2.5 s at most
constexpr int kWatchMin = 12, kWatchMax = 30;  // after letting go, 0.2 to 0.5 s to see what it did
constexpr float kLetGoNear = 3.0f, kLetGoFar = 5.5f;  // judged on the screen, so loosely

const Rigidbody* Torso(const Ref<GameObject>& fighter) {
  auto* rig = fighter ? fighter->GetComponent<Ragcontroller>() : nullptr;
  return rig ? rig->bod.get() : nullptr;
}

}  // namespace

BattleBot::BattleBot(Engine& engine, Random& random, Style style, uint64_t seed)
    : engine_(engine), random_(random), style_(style), thumb_(seed * 0x9E3779B97F4A7C15ull + 2) {}

bool BattleBot::Drive(Input& input, PointerState& pointer, int nextStep) {
  if (!bm_) {
    if (searchedLoad_ == engine_.SceneLoads()) return false;
    searchedLoad_ = engine_.SceneLoads();
    GameObject* o = engine_.Find("BattleManager");
    bm_ = o ? o->GetComponent<BattleManager>() : nullptr;
    if (!bm_) return false;
    battles_.emplace_back();
    phase_ = Phase::Look;
    frames_ = random_.Range(20, 50);
    pointer.down = false;
    camera_ = nullptr;
    meantDown_ = false;
    watch_ = 0;
  }
  BattleManager& bm = *bm_;
  Battle& battle = battles_.back();
  if (bm.isStart == 1 && battle.startStep < 0) battle.startStep = nextStep;
  if (bm.isFin != 0) {
    if (battle.decideStep < 0) {
      battle.decideStep = nextStep;
      battle.won = bm.cam1 && bm.cam1->ActiveSelf();
    }
    pointer.down = false;
    input.SetScriptedAxes(std::nullopt);
    return true;
  }
  if (bm.isStart == 0) {
    // A look at the arena, then one tap anywhere: the whole screen is the start control.
    if (phase_ == Phase::Tap) {
      pointer.down = false;
      phase_ = Phase::Look;
      frames_ = 30;
    } else if (--frames_ <= 0) {
      pointer.down = true;
      phase_ = Phase::Tap;
    }
    input.SetScriptedAxes(std::nullopt);
    return true;
  }
  if (style_ == Style::Person) {
    FightAsPerson(input, pointer, bm);
  } else {
    Fight(input, pointer, bm);
  }
  return true;
}

void BattleBot::Fight(Input& input, PointerState& pointer, const BattleManager& bm) {
  const Rigidbody* me = Torso(bm.Player);
  const Rigidbody* foe = Torso(bm.Enemy);
  Vec3 to = me && foe ? foe->transform().Position() - me->transform().Position() : Vec3::Zero();
  // Height is dropped, so both the range and the push direction are measured along the ground.
  to.y = 0;
  float distance = to.Magnitude();
  Vec3 dir = to.Normalized();
  auto* bubble = bm.Player ? bm.Player->GetComponentInChildren<BoundControllerX>() : nullptr;
  // The bubble dashes on release only 100 steps after the first press: till then the bot
  // keeps its distance and lets the opponent come.
  if (!bubble || bubble->kos <= 100) {
    pointer.down = false;
    // Lift with no frames left makes the first call past the threshold press at once.
    phase_ = Phase::Lift;
    frames_ = 0;
    input.SetScriptedAxes(std::nullopt);
    return;
  }
  if (phase_ == Phase::Hold) {
    ++held_;
    // A new press starts held_ at 0, so even beside the opponent the earliest lift is the seventh
    // call after it.
    bool dash = held_ > 6 && distance < kDashRange;
    if (dash || --frames_ <= 0) {
      phase_ = Phase::Lift;
      frames_ = random_.Range(6, 14);
      pointer.down = false;
    }
  } else if (--frames_ <= 0) {
    phase_ = Phase::Hold;
    frames_ = random_.Range(60, 140);
    held_ = 0;
    pointer.down = true;
  }
  // The battle stick is not turned by the camera: its axes are the world's x and z.
  input.SetScriptedAxes(pointer.down ? std::optional(std::pair{dir.x, dir.z}) : std::nullopt);
}

std::pair<float, float> BattleBot::ScreenAxes(Vec3 dir) {
  if (!camera_ || !camera_->IsActiveAndEnabled()) camera_ = Camera::Main(engine_);
  Vec3 right = Vec3::Right(), up = Vec3::Forward();
  if (camera_) {
    const Transform& t = camera_->transform();
    right = Vec3{t.Right().x, 0, t.Right().z}.Normalized();
    up = Vec3{t.Forward().x, 0, t.Forward().z}.Normalized();
  }
  return {Vec3::Dot(dir, right), Vec3::Dot(dir, up)};
}

void BattleBot::FightAsPerson(Input& input, PointerState& pointer, const BattleManager& bm) {
  const Rigidbody* me = Torso(bm.Player);
  const Rigidbody* foe = Torso(bm.Enemy);
  Vec3 to = me && foe ? foe->transform().Position() - me->transform().Position() : Vec3::Zero();
  to.y = 0;
  const float distance = to.Magnitude();
  // What the screen shows now decides what the player means: push at the opponent, let go
  // once it looks close enough (or the push has gone on long), watch, push again.
  if (meantDown_) {
    if (distance < letGo_ || ++pushed_ > pushFor_) {
      meantDown_ = false;
      watch_ = random_.Range(kWatchMin, kWatchMax + 1);
    }
  } else if (--watch_ <= 0) {
    meantDown_ = true;
    pushed_ = 0;
    pushFor_ = random_.Range(kPushMin, kPushMax + 1);
    letGo_ = random_.Range(kLetGoNear, kLetGoFar);
  }
  ThumbIntent meant{meantDown_, 0, 0};
  if (meantDown_) std::tie(meant.h, meant.v) = ScreenAxes(to.Normalized());
  const ThumbIntent& done = thumb_.Frame(meant);
  pointer.down = done.down;
  input.SetScriptedAxes(done.down ? std::optional(std::pair{done.h, done.v}) : std::nullopt);
}

std::string BattleBot::Summary() const {
  std::ostringstream out;
  for (const Battle& b : battles_) {
    out << "battle: ";
    if (b.decideStep < 0) {
      out << (b.startStep < 0 ? "waiting" : "fighting") << '\n';
    } else {
      out << (b.won ? "won" : "lost") << " after " << b.decideStep - b.startStep
          << " steps of fighting\n";
    }
  }
  return out.str();
}

}  // namespace wob
