#include "backends/bullet/TransformWatch.h"

#include "platform/Transform.h"

namespace wob::bullet {

void TransformWatch::Capture(const Transform& from, const Transform* stop) {
  count_ = 0;
  for (const Transform* t = &from; t && t != stop; t = t->Parent()) {
    // Deeper chains than this are never seen as unchanged.
    if (count_ == kMax) {
      count_ = -1;
      return;
    }
    links_[count_] = {t, t->Version()};
    ++count_;
  }
}

bool TransformWatch::Changed(const Transform& from, const Transform* stop) const {
  if (count_ < 0) return true;
  int i = 0;
  for (const Transform* t = &from; t && t != stop; t = t->Parent(), ++i) {
    if (i >= count_ || links_[i].transform != t || links_[i].version != t->Version()) return true;
  }
  return i != count_;
}

}  // namespace wob::bullet
