#pragma once

#include <cstdint>
#include <vector>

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
  // `from` itself was written and nothing above it since the last look: takes its version.
  void Touched(const Transform& from);

 private:
  struct Link {
    const Transform* transform;
    uint32_t version;
  };
  const Link& At(int i) const { return i < kNear ? near_[i] : far_[i - kNear]; }
  // Looked at for every body and collider each step: the count and the nearest links sit
  // together, deeper ones (rare) elsewhere.
  static constexpr int kNear = 4;
  int count_ = -1;  // never captured
  Link near_[kNear] = {};
  std::vector<Link> far_;
};

}  // namespace wob::bullet
