#include "platform/SceneFader.h"

#include <algorithm>

#include "platform/Engine.h"

namespace wob {

bool SceneFader::FadeTo(const std::string& scene, float interval) {
  if (Busy()) return false;
  scene_ = scene;
  half_ = std::max(0.0f, interval) / 2;
  t_ = 0;
  phase_ = Phase::Out;
  return true;
}

float SceneFader::Opacity() const {
  if (phase_ == Phase::Idle) return 0;
  float f = half_ > 0 ? std::clamp(t_ / half_, 0.0f, 1.0f) : 1.0f;
  return phase_ == Phase::Out ? f : 1 - f;
}

void SceneFader::Advance(float dt) {
  if (phase_ == Phase::Idle) return;
  t_ += dt;
  if (phase_ == Phase::Out && t_ + 1e-6f >= half_) {
    // The engine loads at the end of this frame, behind a fully covered screen.
    engine_.LoadScene(scene_);
    phase_ = Phase::In;
    t_ = 0;
  } else if (phase_ == Phase::In && t_ + 1e-6f >= half_) {
    phase_ = Phase::Idle;
    t_ = 0;
  }
}

}  // namespace wob
