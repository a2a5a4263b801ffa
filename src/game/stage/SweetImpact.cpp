/*
 * Answers a player's contact with an impulse of fixed strength, aimed from the first contact point
 * towards the sweet's position.
 */
#include "game/stage/SweetImpact.h"

#include "game/stage/Figures.h"
#include "platform/ComponentRegistry.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"

namespace wob {

void SweetImpact::OnContactEnter(const Contact& contact) {
  if (!IsPlayer(contact) || contact.points.empty()) return;
  Vec3 d = transform().Position() - contact.points[0].point;
  auto* rb = GetComponent<Rigidbody>();
  // The length test prevents a division by zero. An offset of (0, 3, 4) has length 5 and gives (0,
  // 6, 8).
  if (rb && d.Magnitude() > 0.00001f) rb->AddForce(d / d.Magnitude() * kPush, ForceMode::Impulse);
}

WOB_REGISTER(SweetImpact, t) {
  (void)t;
}

}  // namespace wob
