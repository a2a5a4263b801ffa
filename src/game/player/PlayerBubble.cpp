/*
 * Turns the pointer into inflation and steering, and stage contacts into pushes on the rig or the
 * bubble's body. Frames record `touch` and `movementInput` and report a release; physics steps
 * then inflate, deflate and run the limb and smoke timers. Trigger and contact callbacks dispatch
 * on the other object's tag to hooks the variants can replace. `check` is shared between them:
 * leaving a trigger sets it, and being inside one clears it.
 */
#include "game/player/PlayerBubble.h"

#include "game/player/Ragcontroller.h"
#include "game/stage/SoundController.h"
#include "platform/Engine.h"
#include "platform/Quat.h"
#include "platform/SceneLoader.h"
#include "platform/Store.h"
#include "platform/Tweens.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Spherify.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"

namespace wob {
namespace {

constexpr float kWaterTint = 0.43f;

}  // namespace

void PlayerBubble::OnStart() {
  Engine& e = engine();
  // The wired reference is replaced only if the object is found by name, so scene data keeps
  // working without it.
  if (GameObject* o = e.Find("Chaser")) chaser = o;
  if (GameObject* o = e.Find("FJ")) fj = o->GetComponent<FloatingJoystick>();
  RecordSpherify();
  if (GameObject* o = e.Find("SoundController")) sc = o->GetComponent<SoundController>();
  if (water) water->SetOpacity(0);
  SetLimbsTrigger(false);
  isNow = e.GetStore().GetInt("SLevel", 1);
}

void PlayerBubble::SmokeOut() {
  // A second call during a sequence neither restarts the count nor replays the particles.
  if (isSmoke != 0) return;
  isSmoke = 1;
  if (smoke) smoke->Play();
}

void PlayerBubble::OnFrame() {
  if (Paused()) return;
  if (isGoal != 0) {
    touch = 0;
    return;
  }
  if (isSmoke != 0) return;
  if (engine().GetInput().Held()) {
    float h = fj ? fj->Horizontal() : 0;
    float v = fj ? fj->Vertical() : 0;
    // `movementInput` is written only while the pointer is held, so the last direction is still
    // there when the release reaches OnRelease.
    movementInput = h != 0 || v != 0 ? StickToWorld({h, 0, v}) : Vec3{h, 0, v};
  }
  if (MirrorPointer()) OnRelease();
}

void PlayerBubble::Puff() {
  // The puff is only a look: data without it still launches.
  if (!engine().Loader().HasPrefab("AirOut")) return;
  GameObject& air = engine().Instantiate("AirOut", Vec3::Zero(), Quat::Identity());
  // Parent first, then reset the local values, so that the puff ends exactly on `airLoc`. Without
  // `airLoc` it stays at the world origin.
  if (airLoc) air.transform().SetParent(&airLoc->transform());
  air.transform().SetLocalPosition(Vec3::Zero());
  air.transform().SetLocalRotation(Quat::Identity());
  air.transform().SetLocalScale(Vec3::One());
  if (auto* ps = air.GetComponentInChildren<ParticleSystem>()) ps->Play();
}

void PlayerBubble::OnStep() {
  Store& store = engine().GetStore();
  // Stands before the pause test, so the segment is picked up even while the game is paused.
  if (isSeg == 0 && store.GetInt("isSegmented") == 1) {
    Segment = store.GetString("UserSegment");
    isSeg = 1;
  }
  if (Paused()) return;
  if (isGoal != 0) {
    Deflate(iniPos);
    return;
  }
  // `touch` is cleared on every step of the sequence, so a finger held from before cannot inflate
  // the bubble until it ends.
  if (isSmoke != 0) {
    ++isSmoke;
    touch = 0;
    if (sp1 && sp1->percentage > 0) Deflate(iniPos);
    if (isSmoke == 30) isSmoke = 0;
    return;
  }
  // PassLimbs sets 1 and each step adds one: 2, 3, 4, then 5 on the fourth step, which makes the
  // limbs solid again. The pause, goal and smoke returns above hold this timer still.
  if (stabuff >= 1) {
    ++stabuff;
    if (stabuff == 5) {
      stabuff = 0;
      SetLimbsTrigger(false);
    }
  }
  // `kas` stays 1 after the first press, so the pull and the count go on with the finger lifted;
  // PullDown sees `kos` already raised.
  if (kas == 1) {
    ++kos;
    PullDown();
  }
  if (touch != 1) {
    Deflate(iniPos);
    return;
  }
  Inflate(iniSPScaPercent, 0.05f);
}

void PlayerBubble::SetLimbsTrigger(bool trigger) {
  for (Ref<Collider>* c : {&lhc, &rhc, &lfc, &rfc, &lac, &rac, &lufc, &rufc, &la, &ra, &lu, &ru}) {
    if (*c) (*c)->isTrigger = trigger;
  }
}

void PlayerBubble::PassLimbs() {
  if (!LimbsPass()) return;
  SetLimbsTrigger(true);
  // Restarts the timer at 1 on each call, so repeated snow contact keeps the limbs passable until
  // 4 steps after the last one.
  stabuff = 1;
}

bool PlayerBubble::Reacts() const {
  return !Paused() && Carby == 0;
}

void PlayerBubble::FadeWater(float opacity, float seconds) {
  if (!water) return;
  // A fade still running from the last enter or exit would keep writing after this one ends.
  Tweens& tweens = engine().GetTweens();
  tweens.Kill(*water);
  tweens.Fade(*water, opacity, seconds);
}

void PlayerBubble::SnowEnter() {
  engine().Log("AAAa");
  if (rc) rc->PushRug(Vec3::Up() * 15);
  PassLimbs();
}

void PlayerBubble::SnowStay(Collider& other) {
  if (rc) {
    if (chaser) rc->PushRug(chaser->transform().Forward() * 20);
    // When the nearest bounds point coincides with the bubble's centre, AwayFrom gives zero and
    // only the push along the chaser's forward axis is left.
    rc->PushRug(AwayFrom(other.ClosestPointOnBounds(transform().Position())) * 2000);
  }
  PassLimbs();
}

void PlayerBubble::SnowHit(Vec3 point) {
  if (rc) rc->PushRug(AwayFrom(point) * 10000);
}

void PlayerBubble::SnowRub(Vec3 point) {
  Vec3 d = AwayFrom(point);
  Kick(d * 100);
  Kick(Vec3::Up() * 2);
  // Skin 1 adds to the first kick, so it is pushed away with 300 in total instead of 100.
  if (isSkin == 1) Kick(d * 200);
}

void PlayerBubble::LeaveTrigger(const GameObject& other) {
  // `kos` counts from the first press, so triggers left during the first 70 steps neither sound
  // nor mark the bubble as in the open.
  if (kos > 70 && !other.CompareTag("LogHouse")) {
    if (isGoal == 0 && sc) sc->Crush();
    check = 1;
  }
}

void PlayerBubble::OnTriggerEnter(Collider& other) {
  if (!Reacts()) return;
  const GameObject& o = other.gameObject();
  if (o.CompareTag("Snow")) {
    SnowEnter();
  } else if (o.CompareTag("Hall")) {
    // One kick per figure per scene load; the limbs pass through every time.
    if (isHatsu == 0) {
      engine().Log("ASC");
      if (rc) rc->PushRug(Vec3::Up() * 50);
      isHatsu = 1;
    }
    PassLimbs();
  } else if (o.CompareTag("Sphere")) {
    Kick(Vec3::Up() * 10);
  }
  if (o.CompareTag("Water")) {
    if (sc) sc->Splash();
    FadeWater(kWaterTint, 0.1f);
  }
}

// Any stay but a house's also tells the downward pull that the bubble is not in the open.
void PlayerBubble::OnTriggerStay(Collider& other) {
  const GameObject& o = other.gameObject();
  // A house returns before `check` is cleared, so standing in one still counts as the open.
  if (!ReactsInside() || o.CompareTag("LogHouse")) return;
  if (o.CompareTag("Snow")) {
    SnowStay(other);
  } else if (o.CompareTag("Hall")) {
    // The limb timer is not restarted: once it has run out the limbs stay pass-through
    // until the next snow or hall enter.
    if (LimbsPass()) SetLimbsTrigger(true);
    if (rc) rc->PushRug(Vec3::Forward() * 20);
  } else if (o.CompareTag("Sphere")) {
    engine().Log("LLLL");
    Kick(Vec3::Up() * 105);
  }
  check = 0;
}

void PlayerBubble::OnTriggerExit(Collider& other) {
  // By default this guard ignores `Carby`, unlike the enter guard, so the water tint still fades
  // out after `Carby` has been set inside the water.
  if (!ReactsOnExit()) return;
  const GameObject& o = other.gameObject();
  LeaveTrigger(o);
  if (o.CompareTag("Water")) FadeWater(0, 0.5f);
}

void PlayerBubble::OnContactEnter(const Contact& contact) {
  // The empty test must come before the tag branches, since they read the first contact point.
  if (!Reacts() || !contact.gameObject || contact.points.empty()) return;
  const GameObject& o = *contact.gameObject;
  if (o.CompareTag("LogHouse")) return;
  if (o.CompareTag("Snow")) {
    SnowHit(contact.points[0].point);
    check = 0;
  } else if (o.CompareTag("Sphere")) {
    Kick(Vec3::Up() * 10);
    check = 0;
  }
}

void PlayerBubble::OnContactStay(const Contact& contact) {
  // Unlike the enter reaction, a lasting contact leaves `check` as it is; only the kicks repeat.
  if (!Reacts() || !contact.gameObject || contact.points.empty()) return;
  const GameObject& o = *contact.gameObject;
  if (o.CompareTag("LogHouse")) return;
  if (o.CompareTag("Snow")) {
    SnowRub(contact.points[0].point);
  } else if (o.CompareTag("Hall")) {
    Kick(AwayFrom(contact.points[0].point) * 100);
  } else if (o.CompareTag("Sphere")) {
    Kick(Vec3::Up() * 25);
  }
}

}  // namespace wob
