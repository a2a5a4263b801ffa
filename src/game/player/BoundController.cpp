#include "game/player/BoundController.h"

#include "game/player/PlayerController.h"
#include "game/player/Ragcontroller.h"
#include "game/stage/SoundController.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Quat.h"
#include "platform/SceneLoader.h"
#include "platform/Store.h"
#include "platform/Tweens.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Spherify.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Contact.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"

namespace wob {
namespace {

constexpr float kInflateStep = 8;
constexpr float kWaterTint = 0.43f;

bool Paused(const Ref<PlayerController>& pc) {
  return pc && pc->isPause != 0;
}

}  // namespace

void BoundController::OnStart() {
  Engine& e = engine();
  if (GameObject* o = e.Find("Chaser")) chaser = o;
  if (GameObject* o = e.Find("FJ")) fj = o->GetComponent<FloatingJoystick>();
  if (sp1) {
    iniSPScaPercent = sp1->percentage;
    sp1->percentage = 0;
    iniPos = sp1->gizmoPosition;
    iniSca = sp1->gizmoScale;
  }
  if (GameObject* o = e.Find("SoundController")) sc = o->GetComponent<SoundController>();
  if (water) water->SetOpacity(0);
  SetLimbsTrigger(false);
  isNow = e.GetStore().GetInt("SLevel", 1);
}

void BoundController::SmokeOut() {
  if (isSmoke != 0) return;
  isSmoke = 1;
  if (smoke) smoke->Play();
}

void BoundController::OnFrame() {
  if (Paused(pc)) return;
  if (isGoal != 0) {
    touch = 0;
    return;
  }
  if (isSmoke != 0) return;
  const Input& in = engine().GetInput();
  if (in.Pressed()) kas = 1;
  if (in.Held()) {
    touch = 1;
    float h = fj ? fj->Horizontal() : 0;
    float v = fj ? fj->Vertical() : 0;
    movementInput = {h, 0, v};
    if (h != 0 || v != 0) {
      Camera* cam = Camera::Main(engine());
      float yaw = cam ? cam->transform().EulerAngles().y : 0;
      movementInput = Quat::Euler(0, yaw, 0) * movementInput;
    }
  }
  if (in.Released() && touch == 1) {
    touch = 0;
    ReleaseLaunch();
  }
}

void BoundController::ReleaseLaunch() {
  if (isSuiko != 1 || kos <= 100 || !rc) return;
  Rigidbody* torso = rc->bod.get();
  if (torso && torso->Velocity().z >= 70) return;
  float x = movementInput.x;
  if (x > -0.2f && x < 0.2f) x = engine().GetRandom().Range(-0.5f, 0.5f);
  rc->PushRug({x * 70, 0, 52.5f});
  // The puff is only a look: data without it still launches.
  if (!engine().Loader().HasPrefab("AirOut")) return;
  GameObject& air = engine().Instantiate("AirOut", Vec3::Zero(), Quat::Identity());
  if (airLoc) air.transform().SetParent(&airLoc->transform());
  air.transform().SetLocalPosition(Vec3::Zero());
  air.transform().SetLocalRotation(Quat::Identity());
  air.transform().SetLocalScale(Vec3::One());
  if (auto* ps = air.GetComponentInChildren<ParticleSystem>()) ps->Play();
}

void BoundController::Deflate() {
  if (!sp1) return;
  if (sp1->percentage > 0) sp1->percentage -= kInflateStep;
  sp1->gizmoPosition = iniPos;
}

void BoundController::OnStep() {
  Store& store = engine().GetStore();
  if (isSeg == 0 && store.GetInt("isSegmented") == 1) {
    Segment = store.GetString("UserSegment");
    isSeg = 1;
  }
  if (Paused(pc)) return;
  if (isGoal != 0) {
    Deflate();
    return;
  }
  if (isSmoke != 0) {
    ++isSmoke;
    touch = 0;
    if (sp1 && sp1->percentage > 0) Deflate();
    if (isSmoke == 30) isSmoke = 0;
    return;
  }
  if (stabuff >= 1) {
    ++stabuff;
    if (stabuff == 5) {
      stabuff = 0;
      SetLimbsTrigger(false);
    }
  }
  if (kas == 1) {
    ++kos;
    if (kos > 200 && check == 1 && touch == 1 && Carby == 0 && rc) {
      if (isSkin == 0 || isSkin == 2) {
        rc->PushRug(Vec3::Up() * (isNow == 1 ? -1.2f : -1.3f));
      } else if (isSkin == 1) {
        rc->PushRug(Vec3::Up() * -2.5f);
      }
    }
  }
  if (touch != 1) {
    Deflate();
    return;
  }
  if (!sp1) return;
  if (sp1->percentage < iniSPScaPercent) sp1->percentage += kInflateStep;
  sp1->gizmoPosition = Vec3::MoveTowards(sp1->gizmoPosition, iniPos, 0.1f);
  sp1->gizmoScale = Vec3::MoveTowards(sp1->gizmoScale, iniSca, 0.05f);
}

void BoundController::SetLimbsTrigger(bool trigger) {
  for (Ref<Collider>* c : {&lhc, &rhc, &lfc, &rfc, &lac, &rac, &lufc, &rufc, &la, &ra, &lu, &ru}) {
    if (*c) (*c)->isTrigger = trigger;
  }
}

bool BoundController::Reacts() const {
  return !Paused(pc) && Carby == 0;
}

Vec3 BoundController::AwayFrom(Vec3 from) const {
  return (transform().Position() - from).Normalized();
}

void BoundController::Kick(Vec3 impulse) {
  if (auto* body = GetComponent<Rigidbody>()) body->AddForce(impulse, ForceMode::Impulse);
}

void BoundController::FadeWater(float opacity, float seconds) {
  if (!water) return;
  // A fade still running from the last enter or exit would keep writing after this one ends.
  Tweens& tweens = engine().GetTweens();
  tweens.Kill(*water);
  tweens.Fade(*water, opacity, seconds);
}

void BoundController::OnTriggerEnter(Collider& other) {
  if (!Reacts()) return;
  const GameObject& o = other.gameObject();
  if (o.CompareTag("Snow")) {
    engine().Log("AAAa");
    if (rc) rc->PushRug(Vec3::Up() * 15);
    SetLimbsTrigger(true);
    stabuff = 1;
  } else if (o.CompareTag("Hall")) {
    // One kick per figure per scene load; the limbs pass through every time.
    if (isHatsu == 0) {
      engine().Log("ASC");
      if (rc) rc->PushRug(Vec3::Up() * 50);
      isHatsu = 1;
    }
    SetLimbsTrigger(true);
    stabuff = 1;
  } else if (o.CompareTag("Sphere")) {
    Kick(Vec3::Up() * 10);
  }
  if (o.CompareTag("Water")) {
    if (sc) sc->Splash();
    FadeWater(kWaterTint, 0.1f);
  }
}

// Any stay but a house's also tells the downward pull that the bubble is not in the open.
void BoundController::OnTriggerStay(Collider& other) {
  const GameObject& o = other.gameObject();
  if (!Reacts() || o.CompareTag("LogHouse")) return;
  if (o.CompareTag("Snow")) {
    if (rc) {
      if (chaser) rc->PushRug(chaser->transform().Forward() * 20);
      rc->PushRug(AwayFrom(other.ClosestPointOnBounds(transform().Position())) * 2000);
    }
    SetLimbsTrigger(true);
    stabuff = 1;
  } else if (o.CompareTag("Hall")) {
    // The limb timer is not restarted: once it has run out the limbs stay pass-through
    // until the next snow or hall enter.
    SetLimbsTrigger(true);
    if (rc) rc->PushRug(Vec3::Forward() * 20);
  } else if (o.CompareTag("Sphere")) {
    engine().Log("LLLL");
    Kick(Vec3::Up() * 105);
  }
  check = 0;
}

void BoundController::OnTriggerExit(Collider& other) {
  if (Paused(pc)) return;
  const GameObject& o = other.gameObject();
  if (kos > 70 && !o.CompareTag("LogHouse")) {
    if (isGoal == 0 && sc) sc->Crush();
    check = 1;
  }
  if (o.CompareTag("Water")) FadeWater(0, 0.5f);
}

void BoundController::OnContactEnter(const Contact& contact) {
  if (!Reacts() || !contact.gameObject || contact.points.empty()) return;
  const GameObject& o = *contact.gameObject;
  if (o.CompareTag("LogHouse")) return;
  if (o.CompareTag("Snow")) {
    if (rc) rc->PushRug(AwayFrom(contact.points[0].point) * 10000);
    check = 0;
  } else if (o.CompareTag("Sphere")) {
    Kick(Vec3::Up() * 10);
    check = 0;
  }
}

void BoundController::OnContactStay(const Contact& contact) {
  if (!Reacts() || !contact.gameObject || contact.points.empty()) return;
  const GameObject& o = *contact.gameObject;
  if (o.CompareTag("LogHouse")) return;
  Vec3 d = AwayFrom(contact.points[0].point);
  if (o.CompareTag("Snow")) {
    Kick(d * 100);
    Kick(Vec3::Up() * 2);
    if (isSkin == 1) Kick(d * 200);
  } else if (o.CompareTag("Hall")) {
    Kick(d * 100);
  } else if (o.CompareTag("Sphere")) {
    Kick(Vec3::Up() * 25);
  }
}

WOB_REGISTER(BoundController, t) {
  t.Field("rc", &BoundController::rc)
      .Field("kos", &BoundController::kos)
      .Field("check", &BoundController::check)
      .Field("kas", &BoundController::kas)
      .Field("touch", &BoundController::touch)
      .Field("Carby", &BoundController::Carby)
      .Field("movementInput", &BoundController::movementInput)
      .Field("fj", &BoundController::fj)
      .Field("sp1", &BoundController::sp1)
      .Field("vn1", &BoundController::vn1)
      .Field("iniSPScaPercent", &BoundController::iniSPScaPercent)
      .Field("iniVNSca", &BoundController::iniVNSca)
      .Field("rightTarget", &BoundController::rightTarget)
      .Field("leftTarget", &BoundController::leftTarget)
      .Field("upTarget", &BoundController::upTarget)
      .Field("footTarget", &BoundController::footTarget)
      .Field("YokoSca", &BoundController::YokoSca)
      .Field("JogeSca", &BoundController::JogeSca)
      .Field("iniSca", &BoundController::iniSca)
      .Field("iniPos", &BoundController::iniPos)
      .Field("sc", &BoundController::sc)
      .Field("isGoal", &BoundController::isGoal)
      .Field("chaser", &BoundController::chaser)
      .Field("Cam", &BoundController::Cam)
      .Field("pc", &BoundController::pc)
      .Field("water", &BoundController::water)
      .Field("Perfect", &BoundController::Perfect)
      .Field("iniPerSca", &BoundController::iniPerSca)
      .Field("isPer", &BoundController::isPer)
      .Field("isSkin", &BoundController::isSkin)
      .Field("lhc", &BoundController::lhc)
      .Field("rhc", &BoundController::rhc)
      .Field("lfc", &BoundController::lfc)
      .Field("rfc", &BoundController::rfc)
      .Field("lac", &BoundController::lac)
      .Field("rac", &BoundController::rac)
      .Field("lufc", &BoundController::lufc)
      .Field("rufc", &BoundController::rufc)
      .Field("la", &BoundController::la)
      .Field("ra", &BoundController::ra)
      .Field("lu", &BoundController::lu)
      .Field("ru", &BoundController::ru)
      .Field("stabuff", &BoundController::stabuff)
      .Field("isSuiko", &BoundController::isSuiko)
      .Field("ps1", &BoundController::ps1)
      .Field("ps2", &BoundController::ps2)
      .Field("headhead", &BoundController::headhead)
      .Field("airLoc", &BoundController::airLoc)
      .Field("smoke", &BoundController::smoke)
      .Field("isSmoke", &BoundController::isSmoke)
      .Field("isHatsu", &BoundController::isHatsu)
      .Field("Segment", &BoundController::Segment)
      .Field("isSeg", &BoundController::isSeg)
      .Field("isNow", &BoundController::isNow)
      .Field("skinNum", &BoundController::skinNum)
      .Op("SmokeOut", &BoundController::SmokeOut);
}

}  // namespace wob
