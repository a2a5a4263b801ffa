/*
 * Plays tweens, pauses and callbacks on one timeline by turning loop and time into a play head and
 * sweeping it over the items. While the sequence is being built, each addition recomputes the
 * start times through Layout, and Begin does so once more before play. Render then finishes any
 * loops in between and hands the target to MoveTo, which splits forward moves into stretches for
 * SweepForward and drives backward moves itself. Both work from head_, the position reached so
 * far, and stop once the sequence is no longer active.
 */
#include "platform/Sequence.h"

#include <algorithm>
#include <stdexcept>

#include "platform/Tweens.h"

namespace wob {

Sequence::Sequence(Tweens& tweens, std::weak_ptr<char> owner)
    : Tween(std::move(owner), 0), tweens_(tweens) {
  ease_ = Ease::Linear;
}

void Sequence::CheckOpen() const {
  if (started_ || position_ > 0) throw std::logic_error("Sequence: changed after it started");
}

void Sequence::Place(Tween& tween, bool joined) {
  CheckOpen();
  // Walking up the parents also catches a cycle through nesting: if A holds B, B.Append(A) meets A
  // here, though A itself has no parent.
  for (const Tween* t = this; t; t = t->parent_) {
    if (t == &tween) throw std::logic_error("Sequence: a sequence cannot hold itself");
  }
  if (tween.parent_ || tween.position_ > 0 || tween.started_) {
    throw std::logic_error("Sequence: the tween already runs or sits in a sequence");
  }
  // Ownership moves only after the checks above, so a rejected tween stays where it was.
  std::unique_ptr<Tween> owned = tweens_.Adopt(tween);
  if (!owned) throw std::logic_error("Sequence: the tween belongs to another Tweens");
  owned->parent_ = this;
  Item item;
  item.tween = std::move(owned);
  item.joined = joined;
  items_.push_back(std::move(item));
  Layout();
}

Sequence& Sequence::Append(Tween& tween) {
  Place(tween, false);
  return *this;
}

Sequence& Sequence::Join(Tween& tween) {
  Place(tween, true);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  CheckOpen();
  Item item;
  // Negative and NaN lengths become 0, so the end of the timeline never moves back.
  item.interval = seconds > 0 ? seconds : 0;
  items_.push_back(std::move(item));
  Layout();
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  CheckOpen();
  Item item;
  // An empty function becomes a no-op, since Layout would take an item with neither tween nor
  // callback for a pause.
  item.callback = fn ? std::move(fn) : [] {};
  items_.push_back(std::move(item));
  Layout();
  return *this;
}

Sequence& Sequence::SetEase(Ease ease) {
  Tween::SetEase(ease);
  return *this;
}

Sequence& Sequence::SetLoops(int loops, LoopType type) {
  Tween::SetLoops(loops, type);
  return *this;
}

Sequence& Sequence::SetDelay(float seconds) {
  Tween::SetDelay(seconds);
  return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> fn) {
  Tween::OnComplete(std::move(fn));
  return *this;
}

// A 2 s tween, a joined 3 s one, a callback, a 1 s pause and another tween start at 0, 0, 3, 3 and
// 4. Only tweens move lastStart_, so a Join after a pause still starts with the tween before it.
void Sequence::Layout() {
  double end = 0;
  lastStart_ = 0;
  for (Item& item : items_) {
    if (item.tween) {
      item.length = item.tween->FullDuration();
      item.start = item.joined ? lastStart_ : end;
      lastStart_ = item.start;
      end = std::max(end, item.start + item.length);
    } else if (item.callback) {
      item.start = end;
      item.length = 0;
    } else {
      item.start = end;
      item.length = item.interval;
      end += item.interval;
    }
  }
  length_ = end;
  order_.resize(items_.size());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
  std::stable_sort(order_.begin(), order_.end(),
                   [this](size_t a, size_t b) { return items_[a].start < items_[b].start; });
}

void Sequence::Begin() {
  // Tweens may have had their delay or loops changed since they were appended.
  Layout();
  loop_ = 0;
  head_ = -1;
}

// With length 4, time 1 in an odd Yoyo loop gives progress 0.25, flipped to 0.75, so the head is
// at 3 under a linear ease. The clamp keeps eases that overshoot inside the timeline.
double Sequence::HeadAt(int64_t loop, double time) const {
  if (length_ <= 0) return 0;
  auto progress = static_cast<float>(time / length_);
  if (loopType_ == LoopType::Yoyo && loop % 2 != 0) progress = 1 - progress;
  return std::clamp(double(Evaluate(ease_, progress)) * length_, 0.0, length_);
}

void Sequence::Render(int64_t loop, double time) {
  // Going back to an earlier loop only happens inside a rewinding parent: replay quietly.
  bool silent = loop < loop_;
  if (silent) RenderStart();
  while (loop_ < loop) {
    // Each loop is played to its end first, so a frame that skips whole loops still fires their
    // callbacks.
    MoveTo(HeadAt(loop_, length_), silent);
    if (!IsActive()) return;
    ++loop_;
    if (loopType_ == LoopType::Restart) {
      Rewind();
    } else if (loop_ % 2 == 0) {
      head_ = -1;  // a forward pass again: callbacks at the very start fire once more
    }
  }
  MoveTo(HeadAt(loop, time), silent);
}

void Sequence::RenderStart() {
  Rewind();
  loop_ = 0;
}

void Sequence::Rewind() {
  // Latest first, so a value shared by several tweens ends on the earliest one's start.
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    Item& item = items_[*it];
    if (item.tween && item.tween->started_) item.tween->GotoTime(-1);
  }
  head_ = -1;
}

void Sequence::MoveTo(double to, bool silent) {
  if (to >= head_) {
    // Stop at every start and end on the way, so a long frame still fires in timeline order.
    std::vector<double> stops;
    for (const Item& item : items_) {
      for (double t : {item.start, item.start + item.length}) {
        if (t > head_ && t < to) stops.push_back(t);
      }
    }
    std::sort(stops.begin(), stops.end());
    stops.push_back(to);
    for (double stop : stops) {
      // Items sharing a boundary give equal stops; the repeat is dropped because head_ is already
      // there. The target itself is swept even when the head does not move.
      if (stop > head_ || stop == to) {
        if (!SweepForward(stop, silent)) return;
      }
    }
    return;
  }
  double from = head_;
  head_ = to;
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    Item& item = items_[*it];
    if (!item.tween) continue;
    Tween& t = *item.tween;
    // Leaves alone tweens the head had not reached or is still past. Going from 5 to 1, a tween
    // over 2 to 4 gets -1, before its start, and one over 0 to 2 gets 1.
    if (t.killed_ || !t.started_ || from < item.start || to >= item.start + item.length) {
      continue;
    }
    t.GotoTime(to - item.start);
    if (!IsActive()) return;
  }
}

bool Sequence::SweepForward(double to, bool silent) {
  double from = head_;
  head_ = to;
  for (size_t index : order_) {
    Item& item = items_[index];
    if (item.callback) {
      // The start is excluded and the end included, so a callback at 2 fires in the sweep from 1
      // to 2 and not again from 2 to 3.
      if (!silent && from < item.start && item.start <= to) {
        auto fn = item.callback;
        fn();
        if (!IsActive()) return false;
      }
    } else if (item.tween) {
      Tween& t = *item.tween;
      if (t.killed_ || item.start > to || from >= item.start + item.length) continue;
      bool reached = t.GotoTime(std::min(to - item.start, item.length));
      if (!IsActive()) return false;
      if (reached && !silent && t.IsActive()) {
        t.FireComplete();
        if (!IsActive()) return false;
      }
    }
  }
  return true;
}

// A match on the sequence's own target ends it whole; otherwise the call goes down into nested
// sequences and adds up their counts. No item is erased, as the sweeps pass over tweens marked
// killed_.
int Sequence::KillTarget(const std::weak_ptr<char>& target, bool complete) {
  if (IsTarget(target)) return Tween::KillTarget(target, complete);
  int killed = 0;
  for (Item& item : items_) {
    if (item.tween) killed += item.tween->KillTarget(target, complete);
  }
  return killed;
}

}  // namespace wob
