/*
 * Drives a rival's bubble from its AI's ebuffer: above 0 the bubble swells and the spikes stand at
 * full size, otherwise both shrink. Trigger and contact callbacks push the rig away from snow and
 * halls, and they also keep check, which is 1 while the bubble is in the open. OnStep reads check
 * together with the touch mirrored in OnFrame to decide on the downward press. Once isGoal is set,
 * the bubble just deflates.
 */
#include "game/battle/BoundControllerEnemy.h"

#include "game/battle/EnemyController.h"
#include "game/player/Ragcontroller.h"
#include "game/stage/SoundController.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/fx/Spherify.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/FloatingJoystick.h"

namespace wob {

void BoundControllerEnemy::OnStart() {
  RecordSpherify();
  if (Spiky()) {
    // The x scale stands for all three axes, so the spikes are treated as uniform. They start at a
    // tenth of it.
    iniScaToge = toge->transform().LocalScale().x;
    toge->transform().SetLocalScale(Vec3::One() * (iniScaToge * 0.1f));
  }
}

// Mirrors the screen: the rival's bubble follows the player's finger for its downward press.
void BoundControllerEnemy::OnFrame() {
  if (isGoal != 0) {
    // Clearing the touch keeps a finger held at the finish from counting as a press.
    touch = 0;
    return;
  }
  MirrorPointer();
}

void BoundControllerEnemy::OnStep() {
  if (isGoal != 0) {
    Deflate(kRestGizmo);
    return;
  }
  // The order of the tests matters: kos advances only while kas is 1, but it does so whether or
  // not the later tests pass. The press can act from the 201st counted step.
  if (kas == 1 && ++kos > 200 && check == 1 && touch == 1 && Carby == 0 && rc) {
    rc->PushRug({0, -1.375f, 0});
  }
  bool active = ec && ec->ebuffer >= 1;
  if (active) {
    Inflate(kCeiling, 0.1f);
    if (Spiky()) toge->transform().SetLocalScale(Vec3::One() * iniScaToge);
    return;
  }
  Deflate(kRestGizmo);
  if (!Spiky()) return;
  Transform& t = toge->transform();
  // Spikes lose a tenth per step and vanish once x is 0.1 or less: from 1, the 22nd step leaves
  // about 0.098 and the 23rd sets zero.
  t.SetLocalScale(t.LocalScale().x > 0.1f ? t.LocalScale() * 0.9f : Vec3::Zero());
}

void BoundControllerEnemy::OnTriggerEnter(Collider& other) {
  if (Carby != 0 || !rc) return;
  if (other.gameObject().CompareTag("Snow")) rc->PushRug(Vec3::Up() * 10);
}

// Any stay but a house's also tells the downward press that the bubble is not in the open.
void BoundControllerEnemy::OnTriggerStay(Collider& other) {
  const GameObject& o = other.gameObject();
  if (Carby != 0 || o.CompareTag("LogHouse")) return;
  if ((o.CompareTag("Snow") || o.CompareTag("Hall")) && rc) {
    rc->PushRug(Vec3::Forward() * 20);
    rc->PushRug(AwayFrom(other.ClosestPointOnBounds(transform().Position())) * (100 * 20));
  }
  check = 0;
}

void BoundControllerEnemy::OnTriggerExit(Collider& other) {
  const GameObject& o = other.gameObject();
  // Exits do not reopen the press until kos has passed 70. If the bubble is still inside another
  // trigger, that one's next stay sets check back to 0.
  if (Carby != 0 || kos <= 70 || o.CompareTag("LogHouse") || o.CompareTag("Goal")) return;
  check = 1;
}

void BoundControllerEnemy::OnContactEnter(const Contact& contact) {
  // The point list is tested first because points[0] is read below.
  if (Carby != 0 || !contact.gameObject || contact.points.empty()) return;
  if (!contact.gameObject->CompareTag("Snow")) return;
  if (rc) rc->PushRug(AwayFrom(contact.points[0].point) * 10000);
  check = 0;
}

void BoundControllerEnemy::OnContactStay(const Contact& contact) {
  if (Carby != 0 || !contact.gameObject || contact.points.empty()) return;
  const GameObject& o = *contact.gameObject;
  Vec3 d = AwayFrom(contact.points[0].point);
  if (o.CompareTag("Snow")) {
    Kick(d * 100);
    Kick(Vec3::Up() * 2);
  } else if (o.CompareTag("Hall")) {
    Kick(d * 100);
  }
}

WOB_REGISTER(BoundControllerEnemy, t) {
  t.Field("rc", &BoundControllerEnemy::rc)
      .Field("kos", &BoundControllerEnemy::kos)
      .Field("check", &BoundControllerEnemy::check)
      .Field("kas", &BoundControllerEnemy::kas)
      .Field("touch", &BoundControllerEnemy::touch)
      .Field("Carby", &BoundControllerEnemy::Carby)
      .Field("movementInput", &BoundControllerEnemy::movementInput)
      .Field("fj", &BoundControllerEnemy::fj)
      .Field("rightTarget", &BoundControllerEnemy::rightTarget)
      .Field("leftTarget", &BoundControllerEnemy::leftTarget)
      .Field("upTarget", &BoundControllerEnemy::upTarget)
      .Field("footTarget", &BoundControllerEnemy::footTarget)
      .Field("YokoSca", &BoundControllerEnemy::YokoSca)
      .Field("JogeSca", &BoundControllerEnemy::JogeSca)
      .Field("sp1", &BoundControllerEnemy::sp1)
      .Field("iniSPScaPercent", &BoundControllerEnemy::iniSPScaPercent)
      .Field("iniSca", &BoundControllerEnemy::iniSca)
      .Field("iniPos", &BoundControllerEnemy::iniPos)
      .Field("sc", &BoundControllerEnemy::sc)
      .Field("chaser", &BoundControllerEnemy::chaser)
      .Field("Cam", &BoundControllerEnemy::Cam)
      .Field("isGoal", &BoundControllerEnemy::isGoal)
      .Field("ec", &BoundControllerEnemy::ec)
      .Field("isSkin", &BoundControllerEnemy::isSkin)
      .Field("toge", &BoundControllerEnemy::toge)
      .Field("iniScaToge", &BoundControllerEnemy::iniScaToge);
}

}  // namespace wob
