#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "game/flow/StageController.h"
#include "game/flow/StartController.h"
#include "game/player/PlayerController.h"
#include "game/player/Ragcontroller.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Quat.h"
#include "platform/Store.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenInput.h"

namespace wob {
namespace {

// Frames, at the sim's 60 per second.
constexpr int kLookMin = 20, kLookMax = 50;
constexpr int kHoldMin = 150, kHoldMax = 330;
constexpr int kLiftMin = 8, kLiftMax = 24;
constexpr int kWatchFrames = 90;
constexpr float kMinProgress = 1.0f;  // metres closer per watch, else wiggle
constexpr int kWiggleFrames = 45;
constexpr int kCameraRecheckFrames = 60;
constexpr float kDriftGain = 0.12f;  // per m/s of sideways speed
constexpr float kLineGain = 0.25f;   // per metre off the line

PlayerController* ActivePlayer(Engine& engine) {
  GameObject* o = engine.FindWithTag("Player");
  return o ? o->GetComponent<PlayerController>() : nullptr;
}

Vec3 Flat(Vec3 v) {
  return {v.x, 0, v.z};
}

}  // namespace

Autoplay::Autoplay(Engine& engine, uint64_t seed, BattleBot::Style battleStyle)
    : engine_(engine), random_(seed), battle_(engine_, random_, battleStyle) {}

int Autoplay::Clears() const {
  return static_cast<int>(std::count_if(runs_.begin(), runs_.end(),
                                        [](const StageRun& r) { return r.clearStep >= 0; }));
}

std::string Autoplay::Summary() const {
  std::ostringstream out;
  for (const StageRun& r : runs_) {
    out << "level " << r.level << " (stage " << r.stage << "): ";
    if (r.clearStep >= 0) {
      out << "cleared in " << r.Steps() << " steps (" << r.Steps() * 0.02f << " s)";
    } else {
      out << "playing";
    }
    out << ", " << r.attempts << (r.attempts == 1 ? " attempt" : " attempts") << ", " << r.presses
        << (r.presses == 1 ? " press\n" : " presses\n");
  }
  return out.str() + battle_.Summary();
}

void Autoplay::OnNewLoad(int nextStep) {
  int level = engine_.GetStore().GetInt("TextLevel", 1);
  if (!runs_.empty() && runs_.back().level == level && runs_.back().clearStep < 0) {
    ++runs_.back().attempts;
  } else {
    StageRun run;
    run.level = level;
    run.firstStep = nextStep;
    runs_.push_back(run);
  }
  phase_ = Phase::Look;
  phaseFrames_ = random_.Range(kLookMin, kLookMax + 1);
  pointer_.down = false;
  hasLine_ = false;
  watching_ = false;
  watchFrames_ = 0;
  wiggleFrames_ = 0;
}

// Low on the screen and off every control but the full-screen start prompt, so a long hold
// never ends as a tap on a button.
void Autoplay::PlaceThumb() {
  for (float x : {540.0f, 300.0f, 780.0f}) {
    Button* b = ScreenInput::ControlAt(engine_, x, pointer_.y, {1080, 1920});
    if (!b || b->GetComponent<StartController>()) {
      pointer_.x = x;
      return;
    }
  }
}

void Autoplay::Press(int frames) {
  PlaceThumb();
  phase_ = Phase::Hold;
  phaseFrames_ = frames;
  pointer_.down = true;
  if (!runs_.empty()) ++runs_.back().presses;
}

void Autoplay::Lift(int frames) {
  phase_ = Phase::Lift;
  phaseFrames_ = frames;
  pointer_.down = false;
}

Camera* Autoplay::MainCamera() {
  // Looking the main camera up walks the whole scene, so the bot does it only when the one it
  // knows is switched off, and once a second in case a deeper one came on.
  if (!camera_ || !camera_->IsActiveAndEnabled() || --cameraFrames_ <= 0) {
    camera_ = Camera::Main(engine_);
    cameraFrames_ = kCameraRecheckFrames;
  }
  return camera_.get();
}

std::pair<float, float> Autoplay::AxesTowards(Vec3 dir) {
  Camera* cam = MainCamera();
  float yaw = cam ? cam->transform().EulerAngles().y : 0;
  Vec3 local = Quat::Euler(0, -yaw, 0) * Flat(dir);
  // Pulling the stick back pushes down, not back: never ask for a negative vertical.
  if (local.z < 0) local = {local.x < 0 ? -1.0f : 1.0f, 0, 0};
  Vec3 n = local.Normalized();
  return {n.x, n.z};
}

// Towards the goal, leaning against sideways drift and back towards the line from where the
// run began to the goal, as a person keeps a rolling figure on the course.
Vec3 Autoplay::Steer(const PlayerController* pc, Vec3 body, Vec3 goal) const {
  Vec3 dir = Flat(goal - body).Normalized();
  Vec3 velocity;
  if (pc->rc && pc->rc->bod) velocity = Flat(pc->rc->bod->Velocity());
  Vec3 drift = velocity - dir * Vec3::Dot(velocity, dir);
  Vec3 line = Flat(goal - lineStart_).Normalized();
  Vec3 offset = Flat(body - lineStart_);
  Vec3 off = offset - line * Vec3::Dot(offset, line);
  Vec3 steer = dir - drift * kDriftGain - off * kLineGain;
  return steer.Normalized();
}

void Autoplay::Choose(Input& input, int nextStep) {
  if (battle_.Drive(input, pointer_, nextStep)) return;
  // Lookups walk the scene, so what was found is kept while it lives and stays active; the
  // stage controller going away is how a new load shows.
  if (!stageController_) {
    if (GameObject* sc = engine_.Find("StageController")) {
      stageController_ = sc;
      OnNewLoad(nextStep);
    }
  }
  // The stage controller picks the stage on its start, after the bot first sees the load.
  if (!runs_.empty() && runs_.back().stage == 0 && stageController_) {
    if (auto* stages = stageController_->GetComponent<StageController>()) {
      runs_.back().stage = stages->isNow;
    }
  }
  if (!player_ || !player_->IsActiveAndEnabled()) player_ = ActivePlayer(engine_);
  if (!goal_ || !goal_->ActiveInHierarchy()) goal_ = engine_.FindWithTag("Goal");
  PlayerController* pc = player_.get();
  GameObject* goal = goal_.get();
  if (pc && pc->isComp != 0 && !runs_.empty() && runs_.back().clearStep < 0 &&
      engine_.GetStore().GetInt("TextLevel", 1) > runs_.back().level) {
    runs_.back().clearStep = nextStep;
  }
  if (!pc || !goal || !pc->bod || pc->isComp != 0 || pc->isFail != 0) {
    phase_ = Phase::Done;
    pointer_.down = false;
    return;
  }
  if (phase_ == Phase::Done) phase_ = Phase::Look;

  Vec3 body = pc->bod->transform().Position();
  Vec3 goalAt = goal->transform().Position();
  Vec3 toGoal = Flat(goalAt - body);
  float distance = toGoal.Magnitude();
  if (!hasLine_) {
    lineStart_ = body;
    hasLine_ = true;
  }

  if (--phaseFrames_ <= 0) {
    if (phase_ == Phase::Hold) {
      Lift(random_.Range(kLiftMin, kLiftMax + 1));
    } else {
      Press(random_.Range(kHoldMin, kHoldMax + 1));
    }
  }

  if (phase_ == Phase::Hold && pc->startbuffer > PlayerController::kWarmUpSteps) {
    if (!watching_) {
      watching_ = true;
      lastDistance_ = distance;
      watchFrames_ = kWatchFrames;
    } else if (--watchFrames_ <= 0) {
      if (lastDistance_ - distance < kMinProgress && wiggleFrames_ <= 0) {
        wiggleFrames_ = kWiggleFrames;
        wiggleSide_ = random_.Range(0, 2) == 0 ? -1.0f : 1.0f;
      }
      lastDistance_ = distance;
      watchFrames_ = kWatchFrames;
    }
  }
  Vec3 dir = Steer(pc, body, goalAt);
  if (wiggleFrames_ > 0) {
    --wiggleFrames_;
    Vec3 side = Vec3::Cross(Vec3::Up(), dir) * wiggleSide_;
    dir = (dir * 0.3f + side).Normalized();
  }
  axes_ = AxesTowards(dir);
  input.SetScriptedAxes(pointer_.down ? std::optional(axes_) : std::nullopt);
}

void Autoplay::Sample(Input& input, int nextStep) {
  Choose(input, nextStep);
  if (!pointer_.down) input.SetScriptedAxes(std::nullopt);
  input.Feed(pointer_);
}

}  // namespace wob
