/*
 * Scatters the car once at the start, then waits for a contact on a player layer, which releases
 * the body and pushes it twice. isHit latches on that first contact, so later ones change nothing.
 */
#include "game/stage/CarManager.h"

#include "game/stage/Figures.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"

namespace wob {

void CarManager::OnStart() {
  rb = GetComponent<Rigidbody>();
  if (isTrack != 0) return;
  Transform& t = transform();
  Random& random = engine().GetRandom();
  Vec3 p = t.LocalPosition();
  // Both bounds are offsets from the laid-out x: with x 2, minY -1 and maxX 3 the car lands
  // between 1 and 5.
  p.x = random.Range(p.x + minY, p.x + maxX);
  t.SetLocalPosition(p);
  Vec3 e = t.LocalEulerAngles();
  t.SetLocalEulerAngles({e.x, random.Range(-90.0f, 90.0f), e.z});
}

void CarManager::OnContactEnter(const Contact& contact) {
  if (isHit != 0 || !IsPlayer(contact)) return;
  if (rb) {
    // Released before the pushes, since a kinematic body does not answer to forces.
    rb->isKinematic = false;
    rb->AddForce(Vec3::Forward() * 50, ForceMode::Impulse);
    Vec3 from = contact.points.empty() ? transform().Position() : contact.points[0].point;
    rb->AddForce((transform().Position() - from).Normalized() * 10, ForceMode::Impulse);
  }
  isHit = 1;
}

WOB_REGISTER(CarManager, t) {
  t.Field("rb", &CarManager::rb)
      .Field("isHit", &CarManager::isHit)
      .Field("maxX", &CarManager::maxX)
      .Field("minY", &CarManager::minY)
      .Field("isTrack", &CarManager::isTrack);
}

}  // namespace wob
