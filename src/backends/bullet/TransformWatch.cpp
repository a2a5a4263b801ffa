#include "backends/bullet/TransformWatch.h"

namespace wob::bullet {

void TransformWatch::Capture(const Transform& from, const Transform* stop) {
  count_ = 0;
  far_.clear();
  for (const Transform* t = &from; t && t != stop; t = t->Parent(), ++count_) {
    t->WatchWrites();
    Link link{t, t->Version()};
    if (count_ < kNear) {
      near_[count_] = link;
    } else {
      far_.push_back(link);
    }
  }
}

// The links past the near ones, from `t` (the first of them) on.
bool TransformWatch::FarChanged(const Transform* t, const Transform* stop) const {
  for (const Link& link : far_) {
    if (!t || t == stop) return true;
    if (link.transform != t || link.version != t->Version()) return true;
    t = t->Parent();
  }
  return t && t != stop;
}

}  // namespace wob::bullet
