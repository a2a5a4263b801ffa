/*
 * Keeps standalone tweens and sequences in one list and steps them once per Advance. The named
 * builders wrap a target's getter and setter in lambdas and end in the Vec3 form of To, which
 * stores the new tween through Add. Killing or adopting leaves the slot in place; only the sweep
 * at the end of Advance removes slots, so loops can walk by index while callbacks change the list.
 */
#include "platform/Tweens.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace wob {

Tweens::Tweens() = default;
Tweens::~Tweens() = default;

void Tweens::Advance(float dt) {
  if (advancing_) return;  // from a callback: the running Advance covers this frame
  // Written as a negation so that a NaN step becomes 0 as well as a negative one.
  if (!(dt > 0)) dt = 0;
  {
    advancing_ = true;
    // Clears the flag even when a callback throws; left set, it would make each later Advance
    // return at once.
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{advancing_};
    // By index and only over those there now: callbacks may add tweens, which wait a frame.
    size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
      if (Tween* t = tweens_[i].get()) t->Update(dt);
    }
  }
  // Finished ones go after the loop; freeing them may run captured destructors, so the list
  // is whole again first.
  std::vector<std::unique_ptr<Tween>> finished;
  // Survivors keep their order: running A, empty, finished B, running C becomes A, C and then the
  // two to drop.
  auto keep = std::stable_partition(tweens_.begin(), tweens_.end(),
                                    [](const auto& t) { return t && t->IsActive(); });
  std::move(keep, tweens_.end(), std::back_inserter(finished));
  tweens_.erase(keep, tweens_.end());
}

Tween& Tweens::Add(std::unique_ptr<Tween> tween) {
  tweens_.push_back(std::move(tween));
  return *tweens_.back();
}

std::unique_ptr<Tween> Tweens::Adopt(Tween& tween) {
  for (auto& slot : tweens_) {
    // The emptied slot stays, because erasing it would shift the indices an Advance or Kill
    // further up the stack is using.
    if (slot.get() == &tween) return std::move(slot);
  }
  return nullptr;
}

Tween& Tweens::Move(Transform& target, Vec3 toWorld, float duration) {
  Transform* t = &target;
  return To(
      target.gameObject(), [t] { return t->Position(); }, [t](Vec3 v) { t->SetPosition(v); },
      toWorld, duration);
}

Tween& Tweens::LocalMove(Transform& target, Vec3 toLocal, float duration) {
  Transform* t = &target;
  return To(
      target.gameObject(), [t] { return t->LocalPosition(); },
      [t](Vec3 v) { t->SetLocalPosition(v); }, toLocal, duration);
}

Tween& Tweens::Scale(Transform& target, Vec3 toLocalScale, float duration) {
  Transform* t = &target;
  return To(
      target.gameObject(), [t] { return t->LocalScale(); }, [t](Vec3 v) { t->SetLocalScale(v); },
      toLocalScale, duration);
}

Tween& Tweens::PunchScale(Transform& target, Vec3 punch, float duration, int vibrato,
                          float elasticity) {
  Tween& tween = Scale(target, punch, duration);
  // The start scale is read only when the tween starts, so the plain scale tween can still be
  // turned into a punch here.
  tween.MakePunch(punch, vibrato, elasticity);
  return tween;
}

Tween& Tweens::Fade(Fadable& target, float toAlpha, float duration) {
  Fadable* f = &target;
  return To(
      target.FadeOwner(), [f] { return f->Alpha(); }, [f](float a) { f->SetAlpha(a); }, toAlpha,
      duration);
}

Tween& Tweens::To(const Object& owner, std::function<float()> get, std::function<void(float)> set,
                  float to, float duration) {
  // The float travels in x with y and z at 0: 0.2 to 1 runs as (0.2, 0, 0) to (1, 0, 0).
  return To(
      owner,
      [get = std::move(get)] {
        return Vec3{get ? get() : 0.0f, 0, 0};
      },
      [set = std::move(set)](Vec3 v) {
        if (set) set(v.x);
      },
      Vec3{to, 0, 0}, duration);
}

Tween& Tweens::To(const Object& owner, std::function<Vec3()> get, std::function<void(Vec3)> set,
                  Vec3 to, float duration) {
  return Add(std::unique_ptr<Tween>(
      new Tween(owner.LifeToken(), std::move(get), std::move(set), to, duration)));
}

Sequence& Tweens::NewSequence(const Object& owner) {
  auto* sequence = new Sequence(*this, owner.LifeToken());
  Add(std::unique_ptr<Tween>(sequence));
  return *sequence;
}

int Tweens::Kill(const Object& target, bool complete) {
  std::weak_ptr<char> token = target.LifeToken();
  int killed = 0;
  // Only those there now: completion callbacks may start new tweens on the same target.
  size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    Tween* t = tweens_[i].get();
    // Checked slot by slot, as an earlier completion callback may have killed this tween already.
    if (t && t->IsActive()) killed += t->KillTarget(token, complete);
  }
  return killed;
}

size_t Tweens::ActiveCount() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(),
                                           [](const auto& t) { return t && t->IsActive(); }));
}

}  // namespace wob
