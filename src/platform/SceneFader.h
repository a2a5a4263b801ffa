#pragma once

#include <string>

namespace wob {

class Engine;

// Fade out over half the interval, load the scene, fade in over the other half.
// Requests made while a fade is under way are ignored.
class SceneFader {
 public:
  explicit SceneFader(Engine& engine) : engine_(engine) {}

  // False when ignored because a fade is already running.
  bool FadeTo(const std::string& scene, float interval = 0.5f);
  bool Busy() const { return phase_ != Phase::Idle; }
  // 0 clear to 1 covered; the renderer draws it over everything.
  float Opacity() const;
  // Called once per frame by the engine, after the frame hooks.
  void Advance(float dt);

 private:
  enum class Phase { Idle, Out, In };
  Engine& engine_;
  Phase phase_ = Phase::Idle;
  std::string scene_;
  float half_ = 0.25f;
  float t_ = 0;
};

}  // namespace wob
