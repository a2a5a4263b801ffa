#include "backends/bullet/BulletWorld.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <cstddef>

#include "backends/bullet/BulletWorldRecords.h"
#include "platform/physics/Rigidbody.h"

namespace wob::bullet {

// Solid pairs closer than this count as touching (Bullet keeps resting bodies a hair apart).
constexpr float kContactSlop = 0.01f;

// The collider whose material a contact point of this object takes: a body of several solids
// has the child's own; Bullet hands the child's shape and index over while it is in touch.
inline const BulletWorld::ColliderRec* BulletWorld::MaterialOf(const btCollisionObjectWrapper* w,
                                                               int index) {
  auto* tag = static_cast<const Tag*>(w->getCollisionObject()->getUserPointer());
  if (!tag) return nullptr;
  if (tag->collider) return tag->collider;
  const BodyRec* b = tag->body;
  if (!b) return nullptr;
  if (b->sole) return b->sole;
  return ChildMaterial(*b, w, index);
}

const BulletWorld::ColliderRec* BulletWorld::ChildMaterial(const BodyRec& b,
                                                           const btCollisionObjectWrapper* w,
                                                           int index) {
  if (index < 0 || index >= static_cast<int>(b.solids.size())) return nullptr;
  const ColliderRec* c = b.solids[index];
  bool same = c && c->shape && c->shape->shape.get() == w->getCollisionShape();
  return same ? c : nullptr;
}

// Average friction and bounciness of the two colliders, and no hops on a mesh's inner edges.
bool BulletWorld::OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0,
                                 int index0, const btCollisionObjectWrapper* w1, int part1,
                                 int index1) {
  const btCollisionObject* a = w0->getCollisionObject();
  const btCollisionObject* b = w1->getCollisionObject();
  // Bullet puts a mesh second in its manifolds, which is the side this fix-up expects.
  int type = b->getCollisionShape()->getShapeType();
  if (type == TRIANGLE_MESH_SHAPE_PROXYTYPE || type == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE)
    btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
  (void)part0;
  // Most objects carry their collider's material themselves, already at hand here.
  const ColliderRec* ca = a->getUserIndex2() & kOwnMaterial ? nullptr : MaterialOf(w0, index0);
  const ColliderRec* cb = b->getUserIndex2() & kOwnMaterial ? nullptr : MaterialOf(w1, index1);
  float fa = ca ? ca->friction : a->getFriction(), fb = cb ? cb->friction : b->getFriction();
  float ra = ca ? ca->bounciness : a->getRestitution();
  float rb = cb ? cb->bounciness : b->getRestitution();
  cp.m_combinedFriction = 0.5f * (fa + fb);
  cp.m_combinedRestitution = 0.5f * (ra + rb);
  return true;
}

// ---------------------------------------------------------------- filtering

// A bit for a body taken from its address: only ever a quick "certainly not joined", so the
// outcome never depends on where the heap put the record.
uint64_t BulletWorld::JoinBit(const BodyRec* b) {
  return uint64_t{1} << ((reinterpret_cast<uintptr_t>(b) >> 6) & 63);
}

// What the filter needs of an object, kept in the object's own spare fields (set as it enters
// the world, which it does afresh whenever one of them changes): Bullet asks about every
// overlap of a moving entry every step, and the object's line is at hand where our records
// would be a few lines further.
void BulletWorld::MarkForFilter(btCollisionObject& o, const Tag& tag) {
  const BodyRec* b = tag.body;
  bool trigger = tag.collider && tag.collider->trigger;
  // A static collider's object, or a body of one solid, has its collider's material (set as it
  // enters the world, and again whenever the material changes).
  bool own = tag.collider ? !trigger : b && b->sole;
  o.setUserIndex(b ? static_cast<int>(b->serial & 0x7fffffff) : -1);
  o.setUserIndex2((trigger ? kFilterTrigger : 0) | (b && !b->kinematic ? kFilterDynamic : 0) |
                  (own ? kOwnMaterial : 0));
}

bool BulletWorld::ShouldPair(const btCollisionObject& o0, const btCollisionObject& o1) const {
  // The layers were tested on the broadphase entries.
  if (o0.getUserIndex() == o1.getUserIndex()) return false;  // one body, or static and static
  int flags = o0.getUserIndex2() | o1.getUserIndex2();
  // Solid pairs need something that moves by itself; joined bodies are kept apart by the
  // joints themselves (Bullet's ignore lists), after the pair is found.
  if (!(flags & kFilterTrigger)) return flags & kFilterDynamic;
  // A trigger riding a body never meets the bodies joined to it either.
  auto* t0 = static_cast<const Tag*>(o0.getUserPointer());
  auto* t1 = static_cast<const Tag*>(o1.getUserPointer());
  const BodyRec* b0 = t0 ? t0->body : nullptr;
  const BodyRec* b1 = t1 ? t1->body : nullptr;
  return !(b0 && b1 && (b0->joinedBits & JoinBit(b1)) &&
           std::find(b0->joined.begin(), b0->joined.end(), b1) != b0->joined.end());
}

BulletWorld::ColliderRec* BulletWorld::Resolve(const Tag& tag, int index) const {
  if (tag.collider) return tag.collider;
  const BodyRec* b = tag.body;
  if (!b) return nullptr;
  if (b->sole) return b->sole;
  if (index >= 0 && index < static_cast<int>(b->solids.size())) return b->solids[index];
  return nullptr;
}

// The two colliders of a touching point as the reports order them; none (lo null) for two
// that cannot be told apart or are one.
struct BulletWorld::PairOf {
  ColliderRec* lo = nullptr;
  ColliderRec* hi = nullptr;
  PairKey key;
  bool swap = false;  // the manifold's first collider is the higher one
  float limit = 0;    // how far apart its points may be and still touch, while awake

  static PairOf Of(ColliderRec* c0, ColliderRec* c1) {
    PairOf p;
    if (!c0 || !c1 || c0 == c1) return p;
    bool trigger = c0->trigger || c1->trigger;
    p.swap = c1->serial < c0->serial;
    p.lo = p.swap ? c1 : c0;
    p.hi = p.swap ? c0 : c1;
    p.key = PairKey{p.lo->serial, p.hi->serial, trigger};
    p.limit = trigger ? 0.0f : kContactSlop;
    return p;
  }
};

void BulletWorld::CollectHits() {
  hits_.clear();
  points_.clear();
  int count = dispatcher_->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    if (i + 4 < count) {
      // Its first point (positions, normal, distance and child indices span two lines), and
      // the line after the points that holds the objects and the count.
      const auto* ahead = reinterpret_cast<const char*>(
          &dispatcher_->getManifoldByIndexInternal(i + 4)->getContactPoint(0));
      __builtin_prefetch(ahead + offsetof(btManifoldPoint, m_positionWorldOnB));
      __builtin_prefetch(ahead + offsetof(btManifoldPoint, m_index1));
      __builtin_prefetch(ahead + MANIFOLD_CACHE_SIZE * sizeof(btManifoldPoint));
    }
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    auto* t0 = static_cast<const Tag*>(m->getBody0()->getUserPointer());
    auto* t1 = static_cast<const Tag*>(m->getBody1()->getUserPointer());
    if (!t0 || !t1) continue;
    // Bodies asleep neither stay nor leave: their pairs are only held.
    // A body's own object is the manifold's (already at hand); a riding trigger asks its body.
    auto active = [](const Tag* t, const btCollisionObject* o) {
      return t->body && (t->collider ? t->body->body->isActive() : o->isActive());
    };
    bool awake = active(t0, m->getBody0()) || active(t1, m->getBody1());
    // Only a body of several solids needs each point's child to tell its collider; with one
    // collider a side (nearly always) the pair is the same for every point.
    bool each0 = !t0->collider && t0->body && !t0->body->sole;
    bool each1 = !t1->collider && t1->body && !t1->body->sole;
    bool each = each0 || each1;
    PairOf whole = each ? PairOf{} : PairOf::Of(Resolve(*t0, -1), Resolve(*t1, -1));
    if (!each && !whole.lo) continue;
    bool inRun = false;  // this manifold's run is the last one
    PairOf single;
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& cp = m->getContactPoint(k);
      if (each) {
        single = PairOf::Of(Resolve(*t0, each0 ? cp.m_index0 : -1),
                            Resolve(*t1, each1 ? cp.m_index1 : -1));
        if (!single.lo) continue;
      }
      const PairOf& pair = each ? single : whole;
      float d = cp.getDistance();
      if (awake && d > pair.limit) continue;
      // Points of one pair found one after another make one run.
      bool sameRun = (inRun && !each) || (!hits_.empty() && hits_.back().key == pair.key);
      inRun = true;
      if (!awake) {
        if (!sameRun) {
          hits_.emplace_back();
          hits_.back().key = pair.key;
          hits_.back().held = true;
        }
        if (!each) break;  // the rest of its points add nothing to a held pair
        continue;
      }
      bool swap = pair.swap;
      if (!sameRun) {
        ColliderRec* lo = pair.lo;
        ColliderRec* hi = pair.hi;
        Hit& h = hits_.emplace_back();
        h.key = pair.key;
        h.lo = lo->collider;
        h.hi = hi->collider;
        h.loBody = lo->body ? lo->body->rb : nullptr;
        h.hiBody = hi->body ? hi->body->rb : nullptr;
        h.loVelocity = lo->body ? lo->body->reportVelocity : Vec3{};
        h.hiVelocity = hi->body ? hi->body->reportVelocity : Vec3{};
        h.first = static_cast<uint32_t>(points_.size());
      }
      ++hits_.back().count;
      ContactPoint& point = points_.emplace_back();
      // Bullet's normal points from body 1 to body 0.
      Vec3 n = FromBt(cp.m_normalWorldOnB);
      point.normal = swap ? -n : n;
      point.point = FromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
      point.separation = d;
    }
  }
}

}  // namespace wob::bullet
