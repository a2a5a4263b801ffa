#pragma once

namespace wob {

// Game time. Inside a physics step DeltaTime() is the fixed step.
class Time {
 public:
  static constexpr float kFixedStep = 0.02f;

  float DeltaTime() const { return inStep_ ? kFixedStep : frameDelta_; }
  float FrameDelta() const { return frameDelta_; }
  float FixedDeltaTime() const { return kFixedStep; }
  double Now() const { return now_; }
  // Seconds since start, holds included (see Engine::RunHeldFrame); equals Now() until the
  // game is first held.
  double RealNow() const { return realNow_; }
  int FrameCount() const { return frameCount_; }
  // Index of the next physics step, counted from 0 over the whole run.
  int StepCount() const { return stepCount_; }
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

 private:
  friend class Engine;
  float frameDelta_ = 1.0f / 60;
  double now_ = 0;
  double realNow_ = 0;
  int frameCount_ = 0;
  int stepCount_ = 0;
  int targetFrameRate_ = 60;
  bool inStep_ = false;
};

}  // namespace wob
