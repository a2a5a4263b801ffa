#pragma once

namespace wob {

// Placeholder until the tween runner lands.
class Tweens {
 public:
  void Advance(float dt) { (void)dt; }
};

}  // namespace wob
