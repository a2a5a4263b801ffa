/*
 * Runs a pop and regrow cycle with isHit as its state and buffer as its clock. OnTriggerEnter pops
 * the sphere while isHit is 0; OnStep then counts, and after the wait scales it up to the size
 * recorded in OnStart, which clears both. The carrier is reached through two virtual methods, so a
 * subclass can change the carrier and keep the cycle.
 */
#include "game/stage/ChilSphere.h"

#include "game/player/PlayerController.h"
#include "game/stage/SoundController.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace wob {

void ChilSphere::OnStart() {
  iniSca = transform().LocalScale();
  mr = GetComponent<MeshRenderer>();
  if (GameObject* o = engine().Find("SoundController")) sc = o->GetComponent<SoundController>();
}

bool ChilSphere::CarrierPaused() const {
  return pc && pc->isPause != 0;
}

void ChilSphere::KickCarrier() {
  if (pc) pc->Acce();
  if (sc) sc->Burst();
}

void ChilSphere::OnTriggerEnter(Collider& other) {
  if (isSkin != 0 || isHit != 0) return;
  const GameObject& o = other.gameObject();
  if (!(o.CompareTag("Snow") || o.CompareTag("Hall"))) return;
  if (isEnem != 0) {
    Pop();
    return;
  }
  if (CarrierPaused()) return;
  Pop();
  KickCarrier();
}

void ChilSphere::Pop() {
  buffer += 1;
  isHit = 1;
  transform().SetLocalScale(Vec3(kPoppedScale, kPoppedScale, kPoppedScale));
  if (mr) mr->SetEnabled(false);
  engine().Instantiate("Pop", transform().Position(), Quat::Identity());
}

void ChilSphere::OnStep() {
  if (isSkin != 0 || isHit != 1) return;
  if (isEnem == 0 && CarrierPaused()) return;
  buffer += 1;
  // Pop leaves buffer at 1, so the 150th counted step makes it 151 and is the first to grow.
  if (buffer < kRegrowAfterSteps + 1) return;
  if (mr) mr->SetEnabled(true);
  Vec3 s = transform().LocalScale() * kRegrowFactor;
  // Only x is compared: from 0.01 to a whole x of 1 takes 49 growing steps, the last one cut back
  // to iniSca.
  if (s.x > iniSca.x) {
    s = iniSca;
    buffer = 0;
    isHit = 0;
  }
  transform().SetLocalScale(s);
}

WOB_REGISTER(ChilSphere, t) {
  DescribeChilSphere(t, &ChilSphere::pc);
}

}  // namespace wob
