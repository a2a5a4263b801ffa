#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>

#include "game/player/PlayerController.h"
#include "game/player/Ragcontroller.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Quat.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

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

Vec3 Flat(Vec3 v) {
  return {v.x, 0, v.z};
}

}  // namespace

void Autoplay::OnNewLoad() {
  phase_ = Phase::Look;
  phaseFrames_ = random_.Range(kLookMin, kLookMax + 1);
  pointer_.down = false;
  hasLine_ = false;
  watching_ = false;
  watchFrames_ = 0;
  wiggleFrames_ = 0;
}

void Autoplay::Press(int frames) {
  phase_ = Phase::Hold;
  phaseFrames_ = frames;
  SetDown(true);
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

void Autoplay::Play(Input& input, PlayerController* pc, int) {
  if (!goal_ || !goal_->ActiveInHierarchy()) goal_ = engine_.FindWithTag("Goal");
  GameObject* goal = goal_.get();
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

}  // namespace wob
