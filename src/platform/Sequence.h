#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Tween.h"

namespace wob {

class Tweens;

// Tweens, pauses and callbacks laid out on one timeline, made by Tweens::NewSequence. The
// sequence drives the tweens put into it; it dies with its owner, and a tween in it whose
// target is gone is skipped. Build it before its first Advance; it plays linearly unless an
// ease is set, and its callbacks fire each time the play head passes them going forwards.
// Misuse (changing it after it started, putting in a tween that already runs or sits in a
// sequence, or the sequence itself) throws std::logic_error.
class Sequence : public Tween {
 public:
  // At the end of the timeline. The tween must be fresh: not yet advanced, in no sequence.
  Sequence& Append(Tween& tween);
  // Together with the tween appended or joined last (at the start when there is none).
  Sequence& Join(Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);

  Sequence& SetEase(Ease ease);
  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart);
  Sequence& SetDelay(float seconds);
  Sequence& OnComplete(std::function<void()> fn);

  float Duration() const override { return static_cast<float>(length_); }

 private:
  friend class Tweens;
  struct Item {
    std::unique_ptr<Tween> tween;    // or
    std::function<void()> callback;  // or
    float interval = 0;              // a pause
    bool joined = false;
    double start = 0;
    double length = 0;
  };

  Sequence(Tweens& tweens, std::weak_ptr<char> owner);
  void Place(Tween& tween, bool joined);
  void CheckOpen() const;
  void Layout();
  // Where the play head is `time` seconds into loop `loop`.
  double HeadAt(int64_t loop, double time) const;
  // Sweeps the play head from where it is to `to`, driving the items on the way.
  void MoveTo(double to, bool silent);
  // Puts every started tween back to its start, the play head before the loop's start.
  void Rewind();
  // One stretch of a forward sweep with no start or end inside it; false once we are dead.
  bool SweepForward(double to, bool silent);

  void Begin() override;
  void Render(int64_t loop, double time) override;
  void RenderStart() override;
  int KillTarget(const std::weak_ptr<char>& target, bool complete) override;

  Tweens& tweens_;
  std::vector<Item> items_;
  std::vector<size_t> order_;  // items by start time, ties in the order added
  double length_ = 0;
  double lastStart_ = 0;
  int64_t loop_ = 0;
  double head_ = -1;  // below 0: before the start of the loop
};

}  // namespace wob
