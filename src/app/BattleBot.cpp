#include "app/BattleBot.h"

#include <algorithm>
#include <sstream>

#include "game/battle/BattleController.h"
#include "game/battle/BattleManager.h"
#include "game/battle/BoundControllerX.h"
#include "game/player/Ragcontroller.h"
#include "platform/Engine.h"
#include "platform/Quat.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace wob {
namespace {

// The person's timings, in frames at 60 a second.
constexpr int kLagMin = 9, kLagMax = 18;         // 0.15 to 0.3 s from seeing to acting
constexpr int kGlanceMin = 15, kGlanceMax = 30;  // the thumb is re-aimed 2 to 4 times a second
constexpr int kPushMin = 60, kPushMax = 150;     // a push is held 1 to 2.5 s at most
constexpr int kRegripMin = 18, kRegripMax = 36;  // off the glass 0.3 to 0.6 s, watching
constexpr int kSettleMin = 20, kSettleMax = 42;  // a press pushes 0.35 to 0.7 s before a let-go
constexpr float kAimNoise = 15;                  // degrees either way
constexpr float kLetGoNear = 3.0f, kLetGoFar = 5.5f;  // judged on the screen, so loosely
constexpr size_t kMemory = kLagMax + 1;

const Rigidbody* Torso(const Ref<GameObject>& fighter) {
  auto* rig = fighter ? fighter->GetComponent<Ragcontroller>() : nullptr;
  return rig ? rig->bod.get() : nullptr;
}

}  // namespace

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
    seen_.clear();
    camera_ = nullptr;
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
  to.y = 0;
  float distance = to.Magnitude();
  Vec3 dir = to.Normalized();
  auto* bubble = bm.Player ? bm.Player->GetComponentInChildren<BoundControllerX>() : nullptr;
  // The bubble dashes on release only 100 steps after the first press: till then the bot
  // keeps its distance and lets the opponent come.
  if (!bubble || bubble->kos <= 100) {
    pointer.down = false;
    phase_ = Phase::Lift;
    frames_ = 0;
    input.SetScriptedAxes(std::nullopt);
    return;
  }
  if (phase_ == Phase::Hold) {
    ++held_;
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

Vec3 BattleBot::Off(Vec3 dir, float degrees) {
  return Quat::AngleAxis(random_.Range(-degrees, degrees), Vec3::Up()) * dir;
}

void BattleBot::FightAsPerson(Input& input, PointerState& pointer, const BattleManager& bm) {
  const Rigidbody* me = Torso(bm.Player);
  const Rigidbody* foe = Torso(bm.Enemy);
  if (me && foe) {
    seen_.push_front({me->transform().Position(), foe->transform().Position()});
    if (seen_.size() > kMemory) seen_.pop_back();
  }
  if (seen_.empty()) return;
  // What the thumb acts on is what the eye saw a reaction ago.
  const Sight& sight = seen_[std::min(static_cast<size_t>(lag_), seen_.size() - 1)];
  Vec3 to = sight.foe - sight.me;
  to.y = 0;
  const float distance = to.Magnitude();
  auto aim = [&] {
    Vec3 d = Off(to.Normalized(), kAimNoise) * random_.Range(0.7f, 1.0f);
    axes_ = ScreenAxes(d);
    glance_ = random_.Range(kGlanceMin, kGlanceMax + 1);
    lag_ = random_.Range(kLagMin, kLagMax + 1);
  };
  if (phase_ == Phase::Hold) {
    ++held_;
    if (--glance_ <= 0) aim();
    bool close = held_ > settle_ && distance < letGo_;
    if (close || --frames_ <= 0) {
      phase_ = Phase::Lift;
      frames_ = random_.Range(kRegripMin, kRegripMax + 1);
      pointer.down = false;
    }
  } else if (--frames_ <= 0) {
    phase_ = Phase::Hold;
    frames_ = random_.Range(kPushMin, kPushMax + 1);
    letGo_ = random_.Range(kLetGoNear, kLetGoFar);
    settle_ = random_.Range(kSettleMin, kSettleMax + 1);
    held_ = 0;
    pointer.down = true;
    aim();
  }
  input.SetScriptedAxes(pointer.down ? std::optional(axes_) : std::nullopt);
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
