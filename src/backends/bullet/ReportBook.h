#pragma once

#include <compare>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/physics/Contact.h"

namespace wob {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace wob

namespace wob::bullet {

// One reported pair: creation serials, the lower first, so reports never follow pointers.
struct PairKey {
  uint64_t lo = 0, hi = 0;
  bool trigger = false;
  auto operator<=>(const PairKey&) const = default;
};

// Touching points of one pair found one after another after a step, as a run of the list of
// points handed over with it; `normal` as the lower side sees it.
struct Hit {
  PairKey key;
  Collider* lo = nullptr;
  Collider* hi = nullptr;
  Rigidbody* loBody = nullptr;
  Rigidbody* hiBody = nullptr;
  Vec3 loVelocity, hiVelocity;
  uint32_t first = 0, count = 0;  // its points
  bool held = false;              // both sides asleep: the pair goes on without a report
};

enum class ReportKind { Enter, Stay, Exit };

// Hears every report as it goes out, both sides of it, before the components do: what checks
// the order of reports watches.
class ReportListener {
 public:
  virtual ~ReportListener() = default;
  virtual void StepBegins() {}
  virtual void Heard(ReportKind kind, const PairKey& pair, bool lowerSide) = 0;
};

// Keeps the pairs that touch from step to step and turns the changes into enter, stay and
// exit hooks on the components of both sides (the collider's object and its body's object).
class ReportBook {
 public:
  // This step's runs in any order: exits, then enters and stays, each in key order; exits
  // owed by colliders that left during the hooks follow. Deliver what was owed before (DeliverOwed)
  // first, and collect the hits after that, since those hooks may remove colliders.
  void Report(std::vector<Hit>& hits, const std::vector<ContactPoint>& points);
  // A collider left the world: its pairs end, and those already announced owe an exit.
  void Leave(uint64_t colliderSerial);
  void DeliverOwed();
  // A collider is being freed (its object, or one above it, may go with it).
  void Freed() { ++frees_; }
  void Clear();
  size_t PairCount() const { return pairs_.size(); }
  void SetListener(ReportListener* listener) { listener_ = listener; }
  ReportListener* Listener() const { return listener_; }
  // What does not hold of the book between steps (nothing, when it is sound): one entry per
  // pair in key order, each in a slot of its own, no stay or exit of a pair never entered.
  std::vector<std::string> Validate() const;

 private:
  // The refs tell when something was freed; the plain pointers are what they held, good
  // while no collider has been freed since they were checked (see Freed).
  struct Side {
    Ref<Collider> collider;
    Ref<GameObject> object;
    Ref<GameObject> bodyObject;  // only when the body sits on another object
    Ref<Rigidbody> body;
    Collider* rawCollider = nullptr;
    GameObject* rawObject = nullptr;
    GameObject* rawBodyObject = nullptr;
    Rigidbody* rawBody = nullptr;
  };
  struct Pair {
    Side lo, hi;
    Vec3 loVelocity, hiVelocity;
    bool trigger = false;
    bool announced = false;
    bool dead = false;  // left during a report; erased when the report ends
    PairKey key;
  };
  // The list of pairs by key; the pairs themselves stay put in `pool_` from step to step.
  struct Entry {
    PairKey key;
    uint32_t slot = 0;
  };
  using Kind = ReportKind;
  struct Event {
    Kind kind;
    uint32_t slot = 0;            // the pair
    size_t first = 0, count = 0;  // enter and stay: its points
    bool announced = false;       // the pair's enter had gone out before this report
    bool gathered = false;        // its points are the book's own (from several runs)
  };

  static Side MakeSide(Collider* c, Rigidbody* body);
  static void Refresh(Side& side, Collider* c, Rigidbody* body);
  template <class F>
  void ForEachReceiver(const Side& side, bool fresh, uint8_t hook, F&& f);
  void DeliverExit(const Pair& pair);
  void Tell(Kind kind, const Pair& pair) const;
  void Deliver(Kind kind, const Pair& pair, bool lower, const ContactPoint* points, size_t count,
               bool fresh);
  uint32_t Take();
  void Release(uint32_t slot);
  void EraseDead();

  std::vector<Entry> pairs_;  // by key
  std::vector<Entry> next_;
  std::vector<Pair> pool_;
  std::vector<uint32_t> spare_;  // free slots of pool_
  struct Run {
    uint64_t packed;
    uint32_t index;
  };
  std::vector<Run> runs_;
  std::deque<Pair> owed_;
  bool reporting_ = false;
  uint64_t frees_ = 0;
  uint64_t reportFrees_ = 0;  // frees_ when this report's sides were refreshed
  std::vector<Event> events_;
  std::vector<ContactPoint> points_;
  Contact contact_;
  ReportListener* listener_ = nullptr;
};

}  // namespace wob::bullet
