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
  const Transform* transforms_[kMax] = {};
  uint32_t versions_[kMax] = {};
  int count_ = -1;  // never captured
};

}  // namespace wob::bullet
