/*
 * Funnels trigger and contact events into Touch, which accepts only the first, and leaves the
 * reaction to OnStep. isTouch is both latch and clock: Touch sets it to 1, OnStep raises it each
 * step, and the reaction runs when it equals kReactAt. The knock is given at the touch itself, so
 * the prop can move before it shatters or is replaced; stype decides what happens at both moments.
 */
#include "game/stage/InteractiveObject.h"

#include "game/ads/AnalyticsManager.h"
#include "game/stage/Figures.h"
#include "game/stage/Shatter.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"

namespace wob {

void InteractiveObject::OnStart() {
  rb = GetComponent<Rigidbody>();
  if (stype != 3) return;
  wariai = engine().GetRandom().Range(0.2f, 1.0f);
  transform().SetLocalScale(transform().LocalScale() * wariai);
}

void InteractiveObject::OnTriggerEnter(Collider& other) {
  if (IsPlayer(other)) Touch(1, other.ClosestPointOnBounds(transform().Position()));
}
void InteractiveObject::OnTriggerStay(Collider& other) {
  OnTriggerEnter(other);
}
void InteractiveObject::OnContactEnter(const Contact& contact) {
  if (IsPlayer(contact))
    Touch(stype == 3 ? 2 : 1,
          contact.points.empty() ? transform().Position() : contact.points[0].point);
}
void InteractiveObject::OnContactStay(const Contact& contact) {
  if (IsPlayer(contact))
    Touch(1, contact.points.empty() ? transform().Position() : contact.points[0].point);
}

void InteractiveObject::Touch(int pushes, Vec3 from) {
  if (isTouch != 0) return;
  isTouch = 1;
  // Kept as an offset because the prop moves on: touched at x 4 while at x 5 it is -1, so at x 9
  // the burst starts from 8.
  hitFrom_ = from - transform().Position();
  if (Knocked() && rb) {
    for (int i = 0; i < pushes; ++i) rb->AddForce(Vec3::Forward() * kKnock, ForceMode::Impulse);
  }
  if (AnalyticsManager* am = AnalyticsManager::Find(engine())) am->HitObject();
}

void InteractiveObject::OnStep() {
  if (isTouch <= 0) return;
  isTouch += 1;
  // An equality test, since the count runs on past 5 and must not react again.
  if (isTouch != kReactAt) return;
  if (stype == 0 || stype == 2) {
    // The prop has flown on since the touch: the shards burst from the side it was hit.
    ShatterFrom(gameObject(), transform().Position() + hitFrom_, Vec3::Forward());
  } else if (stype == 3) {
    GameObject& b = engine().Instantiate("Balloon", transform().Position(), Quat::Identity());
    // A wariai of 0.2 to 1 makes the effect 1 to 5 times its own scale.
    b.transform().SetLocalScale(b.transform().LocalScale() * (wariai * 5));
    engine().Destroy(gameObject());
  }
}

WOB_REGISTER(InteractiveObject, t) {
  t.Field("isTouch", &InteractiveObject::isTouch)
      .Field("rb", &InteractiveObject::rb)
      .Field("stype", &InteractiveObject::stype)
      .Field("wariai", &InteractiveObject::wariai);
}

}  // namespace wob
