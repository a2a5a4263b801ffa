#pragma once

#include <cstdint>
#include <vector>

#include "platform/Transform.h"

namespace wob::bullet {

// Remembers the versions of a transform and of its parents up to, not including, `stop`, so
// that a later look tells whether game code wrote any of them (or moved one under another
// parent) in between. The links are marked to stamp the transform on a write (see
// Transform::WriteStamp): one whose stamp is older than the last look needs no walk.
class TransformWatch {
 public:
  void Capture(const Transform& from, const Transform* stop);
  // Asked of every body and collider each step, so the near links are looked at in line.
  bool Changed(const Transform& from, const Transform* stop) const {
    if (count_ < 0) return true;
    const Transform* t = &from;
    int near = count_ < kNear ? count_ : kNear;
    for (int i = 0; i < near; ++i, t = t->Parent()) {
      if (!t || t == stop) return true;  // the chain got shorter
      if (near_[i].transform != t || near_[i].version != t->Version()) return true;
    }
    if (count_ > kNear) return FarChanged(t, stop);
    return t && t != stop;  // the chain got longer
  }
  int Depth() const { return count_; }
  // Whether it starts at `t` (what a stamp alone cannot tell: the parent may be another).
  bool StartsAt(const Transform& t) const { return count_ > 0 && near_[0].transform == &t; }
  // `from` itself was written and nothing above it since the last look: takes its version.
  void Touched(const Transform& from) {
    if (count_ > 0 && near_[0].transform == &from) {
      near_[0].version = from.Version();
    } else {
      Capture(from, nullptr);
    }
  }

 private:
  struct Link {
    const Transform* transform;
    uint32_t version;
  };
  bool FarChanged(const Transform* t, const Transform* stop) const;
  // Looked at for every body and collider each step: the count and the nearest links sit
  // together, deeper ones (rare) elsewhere.
  static constexpr int kNear = 4;
  int count_ = -1;  // never captured
  Link near_[kNear] = {};
  std::vector<Link> far_;
};

}  // namespace wob::bullet
