#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Ease.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class Sequence;
class Tweens;

enum class LoopType {
  Restart,  // every loop runs from the start value to the end value
  Yoyo,     // loops alternate forwards and backwards
};

// One animation of a value towards an end value, made by Tweens. The start value is read when
// the tween starts, after its delay. A Tween& stays valid until the end of the Advance in
// which the tween finishes (or the first Advance after it is killed); hold a Ref<Tween> to
// keep one longer, it reads empty once the tween is gone.
class Tween : public Object {
 public:
  ~Tween() override;

  Tween& SetEase(Ease ease);
  // loops < 0 repeats forever (and never completes); 0 counts as 1.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetDelay(float seconds);
  Tween& OnComplete(std::function<void()> fn);

  // Stops the tween. With complete, it first jumps to its end value and fires OnComplete
  // (a tween that loops forever finishes the loop it is in). Nothing happens when the
  // tween is already finished or its target is gone.
  void Kill(bool complete = false);
  // Neither finished nor killed, and its target (and sequence, if in one) still alive.
  bool IsActive() const;
  // Seconds played since the delay ended, loops included.
  float Elapsed() const;
  // Seconds of one loop, delay excluded.
  virtual float Duration() const { return duration_; }

 protected:
  friend class Sequence;
  friend class Tweens;

  using Getter = std::function<Vec3()>;
  using Setter = std::function<void(Vec3)>;

  Tween(std::weak_ptr<char> target, float duration);
  Tween(std::weak_ptr<char> target, Getter get, Setter set, Vec3 to, float duration);

  // Reads the start values.
  virtual void Begin();
  // Shows the state `time` seconds into loop number `loop` (time in [0, Duration()]).
  virtual void Render(int64_t loop, double time);
  // Shows the start state again (a sequence rewinding over this tween).
  virtual void RenderStart();
  // Kills this tween if it animates `target` (sequences also look at their tweens); returns
  // how many were killed.
  virtual int KillTarget(const std::weak_ptr<char>& target, bool complete);

  bool TargetAlive() const { return !target_.expired(); }
  bool IsTarget(const std::weak_ptr<char>& target) const;
  // Loops as played: a tween inside a sequence cannot loop forever.
  int Loops() const;
  // Delay and every loop, in seconds; only finite for a finite number of loops.
  double FullDuration() const;
  // Moves the play head to `t` seconds after creation (delay included; below 0 means before
  // the start). True when this call reached the end.
  bool GotoTime(double t);
  // Advances a tween that runs on its own (not in a sequence).
  void Update(float dt);
  void FireComplete();

  std::weak_ptr<char> target_;
  Ease ease_ = Ease::OutQuad;
  LoopType loopType_ = LoopType::Restart;
  int loops_ = 1;
  float delay_ = 0;
  float duration_ = 0;
  double position_ = 0;  // play head, seconds since creation, delay included
  bool started_ = false;
  bool atEnd_ = false;
  bool completed_ = false;
  bool killed_ = false;
  bool finishing_ = false;        // inside Kill(true)
  bool rendering_ = false;        // inside Render: a Kill(true) from there waits for it
  bool pendingComplete_ = false;  // Kill(true) asked for while rendering
  Sequence* parent_ = nullptr;

 private:
  void Apply(float progress);
  // Turns this into a punch of `punch` around the start value; vibrato is swings per second.
  void MakePunch(Vec3 punch, int vibrato, float elasticity);

  Getter get_;
  Setter set_;
  Vec3 from_;
  Vec3 to_;
  // Punch: oscillates around the start value by up to `punch_` and comes back to it.
  bool punch_ = false;
  int punchPeaks_ = 1;
  float elasticity_ = 1;
  std::function<void()> onComplete_;
};

}  // namespace wob
