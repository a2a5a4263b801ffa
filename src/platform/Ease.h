#pragma once

namespace wob {

// Easing curves for tweens. OutQuad is what a tween uses unless told otherwise.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
};

// The eased progress for t in [0, 1]: 0 at or below 0, exactly 1 at or above 1. The back
// curves leave [0, 1] in between (overshoot 1.70158).
float Evaluate(Ease ease, float t);

}  // namespace wob
