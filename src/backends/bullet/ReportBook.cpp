#include "backends/bullet/ReportBook.h"

#include <algorithm>
#include <optional>

#include "backends/bullet/Prefetch.h"

#include "platform/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace wob::bullet {
// Calls f on every active and enabled component of the side's objects. Components added by a
// hook are reached too. Only a hook can free an object (a scene load), so after a free the
// objects are looked up again through their refs, and an object gone ends the walk.
template <class F>
void ReportBook::ForEachReceiver(const Side& side, bool fresh, uint8_t hook, F&& f) {
  uint64_t start = frees_;
  GameObject* objects[2] = {side.rawObject,
                            side.rawBodyObject != side.rawObject ? side.rawBodyObject : nullptr};
  const Ref<GameObject>* refs[2] = {&side.object, &side.bodyObject};
  for (int k = 0; k < 2; ++k) {
    GameObject* o = objects[k];
    if (o && frees_ != start) o = refs[k]->get();
    // Nobody here takes this hook: not even a look at the components.
    if (o && !(o->ReportHooks() & hook)) continue;
    for (size_t i = 0; o && i < o->Components().size(); ++i) {
      Component* c = o->Components()[i].get();
      // The side's own collider and body take no reports (their hooks are final and empty),
      // so they are passed over without a look, while the side's pointers are known good.
      if (fresh && frees_ == reportFrees_ && (c == side.rawCollider || c == side.rawBody)) continue;
      if (!(c->ReportHooks() & hook) || !c->IsActiveAndEnabled()) continue;
      if (!f(*c)) return;
      if (frees_ != start) o = refs[k]->get();
    }
  }
}

ReportBook::Side ReportBook::MakeSide(Collider* c, Rigidbody* body) {
  Side s;
  Refresh(s, c, body);
  return s;
}

void ReportBook::Refresh(Side& side, Collider* c, Rigidbody* body) {
  bool newCollider = side.rawCollider != c;
  if (newCollider) {
    side.collider = c;
    side.object = &c->gameObject();
    side.rawCollider = c;
    side.rawObject = &c->gameObject();
  }
  if (newCollider || side.rawBody != body) {
    GameObject* bo =
        body && &body->gameObject() != &c->gameObject() ? &body->gameObject() : nullptr;
    side.body = body;
    side.bodyObject = bo;
    side.rawBody = body;
    side.rawBodyObject = bo;
  }
}

uint32_t ReportBook::Take() {
  if (spare_.empty()) {
    pool_.emplace_back();
    return static_cast<uint32_t>(pool_.size() - 1);
  }
  uint32_t slot = spare_.back();
  spare_.pop_back();
  return slot;
}

void ReportBook::Release(uint32_t slot) {
  pool_[slot] = Pair{};
  spare_.push_back(slot);
}

void ReportBook::EraseDead() {
  std::erase_if(pairs_, [&](const Entry& e) {
    if (!pool_[e.slot].dead) return false;
    Release(e.slot);
    return true;
  });
}

void ReportBook::Report(std::vector<Hit>& hits, const std::vector<ContactPoint>& points) {
  reporting_ = true;
  reportFrees_ = frees_;
  // Runs of one pair together, in the order they were found. While serials stay below 2^21
  // (always, in practice) the key and the run's index pack into one word, which sorts fastest.
  runs_.clear();
  bool packs = hits.size() < (1u << 21);
  for (uint32_t i = 0; i < hits.size(); ++i) {
    const PairKey& k = hits[i].key;
    packs = packs && k.hi < (1u << 21);
    runs_.push_back({(k.lo << 43) | (k.hi << 22) | (k.trigger ? 1ull << 21 : 0) | i, i});
  }
  if (packs) {
    std::sort(runs_.begin(), runs_.end(),
              [](const Run& a, const Run& b) { return a.packed < b.packed; });
  } else {
    std::sort(runs_.begin(), runs_.end(), [&](const Run& a, const Run& b) {
      const PairKey& ka = hits[a.index].key;
      const PairKey& kb = hits[b.index].key;
      return ka < kb || (ka == kb && a.index < b.index);
    });
  }

  // The new list of pairs is merged from the old one and this step's runs. The old list stays
  // put meanwhile (the new one goes to next_). A pair found in one run (nearly every one) has
  // its points where the step left them; the points of several runs are gathered here.
  events_.clear();
  points_.clear();
  next_.clear();
  const Entry* listed = pairs_.data();
  const size_t m = pairs_.size();
  const Run* sorted = runs_.data();
  const Hit* found = hits.data();
  size_t p = 0, h = 0, n = runs_.size();
  auto keyAt = [&](size_t r) -> const PairKey& { return found[sorted[r].index].key; };
  while (p < m || h < n) {
    if (p + 4 < m) Prefetch(&pool_[listed[p + 4].slot], 3);
    if (h >= n || (p < m && listed[p].key < keyAt(h))) {
      const Entry& gone = listed[p];
      const Pair& pair = pool_[gone.slot];
      if (pair.announced && !pair.dead) {
        events_.push_back({Kind::Exit, gone.slot, 0, 0, true});
      } else {
        Release(gone.slot);
      }
      ++p;
      continue;
    }
    const Hit& hit = found[sorted[h].index];
    size_t g = h + 1;
    for (; g < n && keyAt(g) == hit.key; ++g) {
    }
    if (hit.held) {
      // Asleep: kept as it was, without a stay; a pair cannot begin in its sleep.
      if (p < m && listed[p].key == hit.key) {
        if (pool_[listed[p].slot].dead) {
          Release(listed[p].slot);
        } else {
          next_.push_back(listed[p]);
        }
        ++p;
      }
      h = g;
      continue;
    }
    size_t first = hit.first, count = hit.count;
    bool gathered = g > h + 1;
    if (gathered) {
      first = points_.size();
      for (size_t r = h; r < g; ++r) {
        const Hit& run = found[sorted[r].index];
        points_.insert(points_.end(), points.begin() + run.first,
                       points.begin() + run.first + run.count);
      }
      count = points_.size() - first;
    }
    if (p < m && listed[p].key == hit.key) {
      uint32_t slot = listed[p].slot;
      Pair& old = pool_[slot];
      if (old.dead) {
        Release(slot);
      } else {
        // The same colliders and bodies as last step (nearly always): nothing to refresh.
        if (old.lo.rawCollider != hit.lo || old.lo.rawBody != hit.loBody)
          Refresh(old.lo, hit.lo, hit.loBody);
        if (old.hi.rawCollider != hit.hi || old.hi.rawBody != hit.hiBody)
          Refresh(old.hi, hit.hi, hit.hiBody);
        old.loVelocity = hit.loVelocity;
        old.hiVelocity = hit.hiVelocity;
        events_.push_back({old.announced ? Kind::Stay : Kind::Enter, slot, first, count,
                           old.announced, gathered});
        next_.push_back(listed[p]);
      }
      ++p;
    } else {
      uint32_t slot = Take();
      pool_[slot] = Pair{MakeSide(hit.lo, hit.loBody),
                         MakeSide(hit.hi, hit.hiBody),
                         hit.loVelocity,
                         hit.hiVelocity,
                         hit.key.trigger,
                         false,
                         false,
                         hit.key};
      events_.push_back({Kind::Enter, slot, first, count, false, gathered});
      next_.push_back({hit.key, slot});
    }
    h = g;
  }
  pairs_.swap(next_);

  // Exits first, so that a pair that changed kind (a trigger turned solid) ends before it
  // starts again; then enters and stays. Hooks may end pairs (Leave) meanwhile: those are only
  // marked until the end, so the list does not move under the events. A pair that ends half
  // way through its enter still reaches the other side, whose exit follows.
  for (const Event& e : events_) {
    if (e.kind == Kind::Exit) DeliverExit(pool_[e.slot]);
  }
  for (size_t i = 0; i < events_.size(); ++i) {
    const Event& e = events_[i];
    if (i + 2 < events_.size()) {
      const Pair& ahead = pool_[events_[i + 2].slot];
      Prefetch(ahead.lo.rawObject);
      Prefetch(ahead.hi.rawObject);
    }
    if (e.kind == Kind::Exit) continue;
    Pair& pair = pool_[e.slot];
    if (pair.dead) continue;
    if (e.kind == Kind::Enter) pair.announced = true;
    const ContactPoint* pts = (e.gathered ? points_.data() : points.data()) + e.first;
    if (listener_) Tell(e.kind, pair);
    Deliver(e.kind, pair, true, pts, e.count, true);
    Deliver(e.kind, pair, false, pts, e.count, true);
  }
  reporting_ = false;
  for (const Event& e : events_) {
    if (e.kind == Kind::Exit) Release(e.slot);
  }
  EraseDead();
  DeliverOwed();
}

void ReportBook::Leave(uint64_t serial) {
  for (const Entry& e : pairs_) {
    Pair& pair = pool_[e.slot];
    if ((e.key.lo != serial && e.key.hi != serial) || pair.dead) continue;
    if (pair.announced) owed_.push_back(pair);
    pair.dead = true;
  }
  if (!reporting_) EraseDead();
}

void ReportBook::DeliverOwed() {
  while (!owed_.empty()) {
    Pair pair = std::move(owed_.front());
    owed_.pop_front();
    DeliverExit(pair);
  }
}

void ReportBook::Tell(Kind kind, const Pair& pair) const {
  if (!listener_) return;
  listener_->Heard(kind, pair.key, true);
  listener_->Heard(kind, pair.key, false);
}

void ReportBook::DeliverExit(const Pair& pair) {
  Tell(Kind::Exit, pair);
  Deliver(Kind::Exit, pair, true, nullptr, 0, false);
  Deliver(Kind::Exit, pair, false, nullptr, 0, false);
}

void ReportBook::Clear() {
  pairs_.clear();
  next_.clear();
  pool_.clear();
  spare_.clear();
  owed_.clear();
}

// To the lower side of the pair or the higher one; an exit carries no motion.
void ReportBook::Deliver(Kind kind, const Pair& pair, bool lower, const ContactPoint* points,
                         size_t count, bool fresh) {
  const Side& self = lower ? pair.lo : pair.hi;
  const Side& other = lower ? pair.hi : pair.lo;
  bool trigger = pair.trigger;
  static constexpr uint8_t kHooks[2][3] = {{kContactEnterHook, kContactStayHook, kContactExitHook},
                                           {kTriggerEnterHook, kTriggerStayHook, kTriggerExitHook}};
  uint8_t hook = kHooks[trigger][static_cast<int>(kind)];
  // Nobody on this side takes the hook (a static side, most often): while the side's pointers
  // are known good, that is told from its objects alone.
  if (fresh && frees_ == reportFrees_) {
    uint8_t hooks = self.rawObject->ReportHooks();
    if (self.rawBodyObject) hooks |= self.rawBodyObject->ReportHooks();
    if (!(hooks & hook)) return;
  }
  // Each hook gets the other collider while it lives; f returns false once it is gone.
  uint64_t start = frees_;
  auto otherCollider = [&] { return frees_ == start ? other.rawCollider : other.collider.get(); };
  Collider* o = otherCollider();
  if (!o) return;
  if (trigger) {
    ForEachReceiver(self, fresh, hook, [&](Component& c) {
      if (kind == Kind::Enter) {
        c.OnTriggerEnter(*o);
      } else if (kind == Kind::Stay) {
        c.OnTriggerStay(*o);
      } else {
        c.OnTriggerExit(*o);
      }
      return (o = otherCollider()) != nullptr;
    });
    return;
  }
  // Exits can arrive from inside another hook (a collider freed by a scene load): they use
  // their own Contact so that the one being read is left alone.
  std::optional<Contact> local;
  Contact& contact = kind == Kind::Exit ? local.emplace() : contact_;
  bool filled = false;
  ForEachReceiver(self, fresh, hook, [&](Component& c) {
    if (!filled) {
      contact.collider = o;
      contact.rigidbody = other.rawBody;
      contact.gameObject = other.rawBody ? &other.rawBody->gameObject() : &o->gameObject();
      contact.thisCollider = self.rawCollider;
      contact.relativeVelocity = kind == Kind::Exit ? Vec3{}
                                 : lower            ? pair.loVelocity - pair.hiVelocity
                                                    : pair.hiVelocity - pair.loVelocity;
      contact.points.assign(points, points + count);
      if (!lower) {
        for (ContactPoint& p : contact.points) p.normal = -p.normal;
      }
      filled = true;
    }
    if (kind == Kind::Enter) {
      c.OnContactEnter(contact);
    } else if (kind == Kind::Stay) {
      c.OnContactStay(contact);
    } else {
      c.OnContactExit(contact);
    }
    return (o = otherCollider()) != nullptr;
  });
}

std::vector<std::string> ReportBook::Validate() const {
  std::vector<std::string> problems;
  std::vector<char> used(pool_.size(), 0);
  for (uint32_t slot : spare_) {
    if (slot < used.size()) used[slot] = 1;
  }
  for (size_t i = 0; i < pairs_.size(); ++i) {
    const Entry& e = pairs_[i];
    std::string pair = "pair " + std::to_string(e.key.lo) + "-" + std::to_string(e.key.hi);
    if (i > 0 && !(pairs_[i - 1].key < e.key)) problems.push_back(pair + ": out of key order");
    if (e.slot >= pool_.size()) {
      problems.push_back(pair + ": slot past the pool");
      continue;
    }
    if (used[e.slot]) problems.push_back(pair + ": slot shared or free");
    used[e.slot] = 1;
    const Pair& p = pool_[e.slot];
    if (!(p.key == e.key)) problems.push_back(pair + ": holds another pair's key");
    if (p.dead) problems.push_back(pair + ": left but still listed");
  }
  // The last report's events: one a pair.
  std::vector<uint32_t> slots;
  for (const Event& e : events_) {
    if ((e.kind == Kind::Stay || e.kind == Kind::Exit) && !e.announced)
      problems.push_back("a stay or an exit of a pair never entered");
    slots.push_back(e.slot);
  }
  std::sort(slots.begin(), slots.end());
  if (std::adjacent_find(slots.begin(), slots.end()) != slots.end())
    problems.push_back("two reports of one pair in one step");
  return problems;
}

}  // namespace wob::bullet
