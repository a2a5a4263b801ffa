#include "backends/bullet/BulletConvert.h"
#include "backends/bullet/BulletWorld.h"

namespace wob::bullet {
namespace {

// The nearest hit among fixed solids: a body's objects carry its serial in the user index,
// a static one -1, and triggers their flag in the second index.
struct StaticRay : btCollisionWorld::ClosestRayResultCallback {
  StaticRay(const btVector3& from, const btVector3& to, int triggerFlag)
      : ClosestRayResultCallback(from, to), triggerFlag_(triggerFlag) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o && o->getUserIndex() == -1 && !(o->getUserIndex2() & triggerFlag_) &&
           !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }
  int triggerFlag_;
};

}  // namespace

bool BulletWorld::FirstStaticHit(Vec3 from, Vec3 to, float* fraction, Vec3* normal) const {
  btVector3 a = ToBt(from), b = ToBt(to);
  if ((b - a).length2() < 1e-12f) return false;
  StaticRay ray(a, b, kFilterTrigger);
  world_->rayTest(a, b, ray);
  if (!ray.hasHit()) return false;
  if (fraction) *fraction = ray.m_closestHitFraction;
  if (normal) *normal = FromBt(ray.m_hitNormalWorld.normalized());
  return true;
}

}  // namespace wob::bullet
