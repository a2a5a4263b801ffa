/*
 * Turns a stream of intended finger states into delayed, imprecise ones, one per frame. Frame
 * queues each intent, looks back delay_ frames, then presses, lifts or re-aims through Aim. Every
 * random draw comes from one seeded generator, so reordering draws changes the whole run for a
 * given seed.
 */
#include "app/Thumb.h"
#include "maths/Maths.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wob {
namespace {

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
constexpr float kAtRest = 0.05f;  // stick reach below which it counts as centred

float Reach(float h, float v) {
  return math::Hypot(h, v);
}

}  // namespace

Thumb::Thumb(uint64_t seed, ThumbFeel feel, float frameSeconds)
    : random_(seed), feel_(feel), frame_(frameSeconds) {
  delay_ = DrawFrames(feel_.reactionMin, feel_.reactionMax);
  settle_ = DrawFrames(feel_.settleMin, feel_.settleMax);
}

int Thumb::Frames(float seconds) const {
  return static_cast<int>(std::lround(seconds / frame_));
}

int Thumb::DrawFrames(float minSeconds, float maxSeconds) {
  return random_.Range(Frames(minSeconds), Frames(maxSeconds) + 1);
}

float Thumb::Spread() {
  // Three uniforms in -1..1 add up to a spread of 1 and never run wild.
  return random_.Range(-1.0f, 1.0f) + random_.Range(-1.0f, 1.0f) + random_.Range(-1.0f, 1.0f);
}

float Thumb::AimError(const ThumbIntent& meant) const {
  float a = Reach(now_.h, now_.v), b = Reach(meant.h, meant.v);
  if (a < kAtRest && b < kAtRest) return 0;
  if (a < kAtRest || b < kAtRest) return 180;
  // Only direction counts, so going from half to full reach along one line gives 0. Rounding can
  // push the cosine past 1, where the arc cosine is undefined.
  float cosine = std::clamp((now_.h * meant.h + now_.v * meant.v) / (a * b), -1.0f, 1.0f);
  return math::Acos(cosine) * kDegrees;
}

void Thumb::Aim(const ThumbIntent& meant) {
  float reach = std::min(Reach(meant.h, meant.v), 1.0f);
  if (reach < kAtRest) {
    now_.h = now_.v = 0;
  } else {
    // The angle is measured from the v axis, hence sine for h below. Spread stays within -3..3, so
    // an aimNoise of 6 lands at most 18 degrees off.
    float angle = math::Atan2(meant.h, meant.v) + Spread() * feel_.aimNoise / kDegrees;
    reach *= 1 - random_.Range(0.0f, feel_.reachNoise);
    now_.h = reach * math::Sin(angle);
    now_.v = reach * math::Cos(angle);
  }
  sinceAim_ = 0;
  settle_ = DrawFrames(feel_.settleMin, feel_.settleMax);
  delay_ = DrawFrames(feel_.reactionMin, feel_.reactionMax);
}

ThumbIntent Thumb::Frame(const ThumbIntent& meant) {
  meant_.push_back(meant);
  // The longest delay plus the newest entry: 0.3 s at 60 frames a second keeps 19.
  const size_t keep = static_cast<size_t>(Frames(feel_.reactionMax)) + 1;
  while (meant_.size() > keep) meant_.pop_front();
  const size_t back = std::min(static_cast<size_t>(delay_), meant_.size() - 1);
  const ThumbIntent late = meant_[meant_.size() - 1 - back];
  ++sinceChange_;
  ++sinceAim_;

  if (late.down != now_.down) {
    // An intent that reverts before this minimum passes is lost.
    if (sinceChange_ >= Frames(now_.down ? feel_.holdMin : feel_.liftMin)) {
      now_.down = late.down;
      sinceChange_ = 0;
      if (now_.down) {
        Aim(late);
      } else {
        delay_ = DrawFrames(feel_.reactionMin, feel_.reactionMax);
      }
    }
  } else if (now_.down && sinceAim_ >= settle_ && AimError(late) > feel_.slack) {
    Aim(late);
  }
  return now_;
}

}  // namespace wob
