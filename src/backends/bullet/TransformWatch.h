#pragma once

#include <cstdint>

namespace wob {
class Transform;
}

namespace wob::bullet {

// Remembers the versions of a transform and of its parents up to, not including, `stop`, so
// that a later look tells whether game code wrote any of them (or moved one under another
// parent) in between.
class TransformWatch {
 public:
  void Capture(const Transform& from, const Transform* stop);
  bool Changed(const Transform& from, const Transform* stop) const;
  int Depth() const { return count_; }

 private:
  static constexpr int kMax = 24;
  // Looked at for every body and collider each step: the count and the nearest links share a
  // cache line.
  struct Link {
    const Transform* transform;
    uint32_t version;
  };
  int count_ = -1;  // never captured
  Link links_[kMax] = {};
};

}  // namespace wob::bullet
