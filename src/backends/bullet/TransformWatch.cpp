#include "backends/bullet/TransformWatch.h"

#include "platform/Transform.h"

namespace wob::bullet {

void TransformWatch::Capture(const Transform& from, const Transform* stop) {
  count_ = 0;
  far_.clear();
  for (const Transform* t = &from; t && t != stop; t = t->Parent(), ++count_) {
    Link link{t, t->Version()};
    if (count_ < kNear) {
      near_[count_] = link;
    } else {
      far_.push_back(link);
    }
  }
}

void TransformWatch::Touched(const Transform& from) {
  if (count_ > 0 && near_[0].transform == &from) {
    near_[0].version = from.Version();
  } else {
    Capture(from, nullptr);
  }
}

bool TransformWatch::Changed(const Transform& from, const Transform* stop) const {
  if (count_ < 0) return true;
  int i = 0;
  for (const Transform* t = &from; t && t != stop; t = t->Parent(), ++i) {
    if (i >= count_) return true;
    const Link& link = At(i);
    if (link.transform != t || link.version != t->Version()) return true;
  }
  return i != count_;
}

}  // namespace wob::bullet
