#include "platform/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "maths/Maths.h"
#include "platform/Sequence.h"

namespace wob {

namespace {

float Clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}
// Negative and NaN durations count as zero.
float NonNegative(float v) {
  return v > 0 ? v : 0;
}

// Clears a flag on every way out, exceptions from user callbacks included.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

Tween::Tween(std::weak_ptr<char> target, float duration)
    : target_(std::move(target)), duration_(NonNegative(duration)) {}

Tween::Tween(std::weak_ptr<char> target, Getter get, Setter set, Vec3 to, float duration)
    : target_(std::move(target)),
      duration_(NonNegative(duration)),
      get_(std::move(get)),
      set_(std::move(set)),
      to_(to) {}

Tween::~Tween() = default;

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops == 0 ? 1 : loops;
  loopType_ = type;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  delay_ = NonNegative(seconds);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  onComplete_ = std::move(fn);
  return *this;
}

void Tween::MakePunch(Vec3 punch, int vibrato, float elasticity) {
  punch_ = true;
  to_ = punch;
  // Swings per second, counting the last one back to rest; at least one swing out and back.
  double legs = std::floor(std::max(0.0, double(vibrato) * duration_));
  punchPeaks_ = static_cast<int>(std::clamp(legs - 1, 1.0, 10000.0));
  elasticity_ = Clamp01(elasticity);
}

bool Tween::IsActive() const {
  if (killed_ || completed_ || !TargetAlive()) return false;
  return !parent_ || parent_->IsActive();
}

bool Tween::IsTarget(const std::weak_ptr<char>& target) const {
  // Compares the life tokens themselves, so a new object at a freed one's address never matches.
  return !target_.owner_before(target) && !target.owner_before(target_);
}

int Tween::Loops() const {
  if (loops_ < 0 && parent_) return 1;
  return loops_;
}

double Tween::FullDuration() const {
  int loops = Loops();
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return delay_ + double(Duration()) * loops;
}

float Tween::Elapsed() const {
  double played = std::max(0.0, position_ - delay_);
  int loops = Loops();
  if (loops >= 0) played = std::min(played, double(Duration()) * loops);
  return static_cast<float>(played);
}

void Tween::Kill(bool complete) {
  if (killed_ || completed_ || finishing_) return;
  if (complete && rendering_) {
    // Jumping to the end from inside our own render would leave that render half done.
    pendingComplete_ = true;
    return;
  }
  if (!complete || !TargetAlive()) {
    killed_ = true;
    return;
  }
  {
    FlagScope finishing(finishing_);
    if (!started_) {
      started_ = true;
      Begin();
    }
    int loops = Loops();
    double d = Duration();
    int64_t last = loops - 1;
    if (loops < 0) {
      // Looping forever: finish the loop it is in.
      double played = position_ - delay_;
      last = d > 0 && played > 0 ? static_cast<int64_t>(std::floor(played / d)) : 0;
    }
    if (TargetAlive()) {
      FlagScope rendering(rendering_);
      Render(last, d);
    }
  }
  killed_ = true;
  if (TargetAlive()) FireComplete();
}

int Tween::KillTarget(const std::weak_ptr<char>& target, bool complete) {
  if (!IsTarget(target) || !IsActive()) return 0;
  Kill(complete);
  return 1;
}

void Tween::FireComplete() {
  // A copy, so the callback may replace or clear our callback while it runs.
  if (auto fn = onComplete_) fn();
}

bool Tween::GotoTime(double t) {
  position_ = t;
  if (killed_ || completed_) return false;
  if (!TargetAlive()) {
    // The target is gone: drop silently, never touching it.
    killed_ = true;
    return false;
  }
  bool reached = false;
  {
    FlagScope rendering(rendering_);
    if (t < delay_) {
      if (started_) RenderStart();
      atEnd_ = false;
    } else {
      if (!started_) {
        started_ = true;
        Begin();
      }
      double played = t - delay_;
      double d = Duration();
      int loops = Loops();
      if (loops >= 0 && played >= d * loops) {
        Render(loops - 1, d);
        reached = !atEnd_;
        atEnd_ = true;
      } else if (d <= 0) {
        Render(0, 0);  // zero length, looping forever: it stays on its end value
        atEnd_ = false;
      } else {
        auto loop = static_cast<int64_t>(std::floor(played / d));
        Render(loop, std::min(played - double(loop) * d, d));
        atEnd_ = false;
      }
    }
  }
  if (pendingComplete_) {
    pendingComplete_ = false;
    Kill(true);
    return false;
  }
  return reached && !killed_;
}

void Tween::Update(float dt) {
  if (!IsActive()) return;
  if (GotoTime(position_ + double(dt)) && IsActive()) {
    completed_ = true;
    FireComplete();
  }
}

void Tween::Begin() {
  if (get_) from_ = get_();
}

void Tween::Render(int64_t loop, double time) {
  double d = Duration();
  float progress = d > 0 ? Clamp01(static_cast<float>(time / d)) : 1.0f;
  if (loopType_ == LoopType::Yoyo && loop % 2 != 0) progress = 1 - progress;
  Apply(progress);
}

void Tween::RenderStart() {
  Apply(0);
}

void Tween::Apply(float progress) {
  if (!set_) return;
  float e = Evaluate(ease_, progress);
  if (punch_) {
    if (progress <= 0 || progress >= 1) {
      set_(from_);
      return;
    }
    // Half-waves of falling height, alternating sides; the far side scaled by elasticity.
    float s = Clamp01(e) * static_cast<float>(punchPeaks_);
    float swing = std::floor(s);
    int index = static_cast<int>(swing);
    if (index >= punchPeaks_) {
      set_(from_);
      return;
    }
    float height = static_cast<float>(punchPeaks_ - index) / static_cast<float>(punchPeaks_);
    float side = index % 2 == 0 ? 1.0f : -elasticity_;
    float wave = math::Sin(std::numbers::pi_v<float> * (s - swing)) * height * side;
    set_(from_ + to_ * wave);
    return;
  }
  // The ends are set exactly: a + (b - a) * 1 need not equal b in floats.
  if (progress <= 0) {
    set_(from_);
  } else if (progress >= 1) {
    set_(to_);
  } else {
    set_(from_ + (to_ - from_) * e);
  }
}

}  // namespace wob
