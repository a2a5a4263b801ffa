#include "platform/Ease.h"

namespace wob {

namespace {
constexpr float kBack = 1.70158f;
constexpr float kBack1 = kBack + 1;
}  // namespace

float Evaluate(Ease ease, float t) {
  // Pinning the ends keeps a finished tween exactly on its end value; NaN counts as not begun.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  float r = 1 - t;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - r * r;
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * r * r;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - r * r * r;
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - 4 * r * r * r;
    case Ease::InBack:
      return kBack1 * t * t * t - kBack * t * t;
    case Ease::OutBack:
      return 1 - kBack1 * r * r * r + kBack * r * r;
  }
  return t;
}

}  // namespace wob
