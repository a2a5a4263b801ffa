#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Ease.h"
#include "platform/Fadable.h"
#include "platform/Object.h"
#include "platform/Sequence.h"
#include "platform/Tween.h"
#include "platform/Vec3.h"

namespace wob {

class Transform;

// The engine's tween runner: makes tweens and advances them once a frame. Every tween dies
// with its target (the object behind the transform, the fadable's owner, or the owner given):
// once that is freed the tween is dropped without touching it. Callbacks may make and kill
// tweens while Advance runs; tweens made then start at the next Advance.
class Tweens {
 public:
  Tweens();
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  void Advance(float dt);

  Tween& Move(Transform& target, Vec3 toWorld, float duration);
  Tween& LocalMove(Transform& target, Vec3 toLocal, float duration);
  Tween& Scale(Transform& target, Vec3 toLocalScale, float duration);
  // Swings the local scale around its start value by up to `punch` and lands exactly back on
  // it. vibrato: swings per second; elasticity in [0, 1]: how far it swings to the other side.
  Tween& PunchScale(Transform& target, Vec3 punch, float duration, int vibrato = 10,
                    float elasticity = 1);
  Tween& Fade(Fadable& target, float toAlpha, float duration);
  Tween& To(const Object& owner, std::function<float()> get, std::function<void(float)> set,
            float to, float duration);
  Tween& To(const Object& owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to,
            float duration);
  Sequence& NewSequence(const Object& owner);

  // Kills every tween and sequence of `target`, those inside sequences too; returns how many.
  int Kill(const Object& target, bool complete = false);
  // Tweens and sequences still running on their own (not counting those inside sequences).
  size_t ActiveCount() const;

 private:
  friend class Sequence;
  Tween& Add(std::unique_ptr<Tween> tween);
  // Hands a tween over to a sequence; null when it is not ours.
  std::unique_ptr<Tween> Adopt(Tween& tween);

  std::vector<std::unique_ptr<Tween>> tweens_;  // a slot is null once adopted
  bool advancing_ = false;
};

}  // namespace wob
