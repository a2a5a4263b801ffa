#include "game/player/PlayerController.h"

#include <cstdio>

#include "game/ads/AdsManager.h"
#include "game/ads/AnalyticsManager.h"
#include "game/ads/StageInste.h"
#include "game/flow/StageController.h"
#include "game/meta/SkinCanvasController.h"
#include "game/player/BoundController.h"
#include "game/player/Ragcontroller.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/SceneFader.h"
#include "platform/Store.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Spherify.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/FloatingJoystick.h"

namespace wob {
namespace {

constexpr const char* kBattleScene = "WobbalonPlaBattle";
constexpr float kFadeInterval = 0.5f;
constexpr float kPush = 20;

void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// Yaw of the camera the picture comes from; the object tagged "MainCamera" when no camera
// component is enabled.
float MainCameraYaw(Engine& engine) {
  if (Camera* cam = Camera::Main(engine)) return cam->transform().EulerAngles().y;
  if (GameObject* tagged = engine.FindWithTag("MainCamera")) {
    return tagged->transform().EulerAngles().y;
  }
  return 0;
}

AnalyticsManager* Analytics(Engine& engine) {
  return AnalyticsManager::Find(engine);
}

// The milestone skins, offered once the clear reaches the level.
struct Milestone {
  int level;
  int skin;
};
constexpr Milestone kMilestones[] = {{6, 3},  {11, 1}, {16, 2}, {21, 4}, {26, 5},
                                     {31, 6}, {36, 7}, {61, 8}, {101, 9}};

}  // namespace

void PlayerController::OnStart() {
  if (GameObject* o = engine().Find("StageController")) sc = o->GetComponent<StageController>();
  if (face2) faceIniPos = face2->transform().LocalPosition();
  Show(Comp, false);
  if (bod) iniScaBod = bod->transform().LocalScale();
  if (Bound) {
    iniScaBound = Bound->transform().LocalScale();
    iniy = Bound->transform().LocalPosition().y;
  }
  targety = -0.01f;
  iniSca = transform().LocalScale();
  Show(face2, false);
  Show(face3, false);
  if (GameObject* o = engine().Find("FJ")) fj = o->GetComponent<FloatingJoystick>();
  rc = GetComponent<Ragcontroller>();
  if (Bound) Bound->transform().SetLocalScale(Vec3::One() * kStartScale);
  // Posed by the animator until the run starts.
  if (isStart == 0 && rc) rc->SetRagdoll(false);
  Show(cam3, false);
}

void PlayerController::StartGame() {
  if (isStart != 0) return;
  if (ps) ps->Play();
  isStart = 1;
}

void PlayerController::OnFrame() {
  if (isPause != 0 || isFail != 0 || isComp != 0) return;
  Input& input = engine().GetInput();
  Store& store = engine().GetStore();
  if (input.Pressed()) store.SetInt("RCount", store.GetInt("RCount") + 1);
  if (input.Held()) {
    isCheck = 1;
    float h = fj ? fj->Horizontal() : 0;
    float v = fj ? fj->Vertical() : 0;
    movementInput = {h, 0, v};
    // Pulling the stick towards the player pushes downwards, not backwards.
    if (v < 0) movementInput = {h, v, 0};
    if (movementInput != Vec3::Zero()) {
      movementInput = Quat::Euler(0, MainCameraYaw(engine()), 0) * movementInput;
    }
    if (isStart == 0) {
      if (ps) ps->Play();
      isStart = 1;
    }
  }
  if (input.Released()) isCheck = 0;
}

void PlayerController::OnStep() {
  Store& store = engine().GetStore();
  if (isSeg == 0 && store.GetInt("isSegmented") == 1) {
    Segment = store.GetString("UserSegment");
    isSeg = 1;
  }

  // The run clock keeps going while a skin screen pauses the rest.
  if (isStart == 1) {
    if (rc) {
      rc->SetRagdoll(true);
      if (startbuffer == 0) rc->PushRug(Vec3::Forward() * kPush);
    }
    startbuffer += 1;
    if (startbuffer == 60) {
      Show(face1, true);
      Show(face2, false);
      Show(cam2, false);
    }
  }

  if (isPause != 0 || isFail != 0) return;
  if (isComp != 0) {
    CountCompletion();
    return;
  }
  if (isCheck == 0) {
    FingerUp();
  } else {
    FingerDown();
  }
}

// isComp is 1 at the clear, so 50, 60 and 100 fall 49, 59 and 99 steps after it.
void PlayerController::CountCompletion() {
  isComp += 1;
  if (isComp == 50) MilestoneOffer();
  if (isComp == 60) OfferInterstitial();
  if (isComp == 100) {
    engine().Fader().FadeTo(toBattle != 0 ? kBattleScene : engine().ActiveSceneName(),
                            kFadeInterval);
  }
}

void PlayerController::MilestoneOffer() {
  if (Segment != "Z") return;
  int level = engine().GetStore().GetInt("TextLevel", 1);
  for (const Milestone& m : kMilestones) {
    if (m.level != level) continue;
    if (engine().GetStore().GetInt("GetSkin" + std::to_string(m.skin)) != 0) return;
    if (GameObject* ads = engine().Find("AdsManager")) am = ads->GetComponent<AdsManager>();
    GameObject* canvas = engine().Find("SkinCanvasController");
    auto* screens = canvas ? canvas->GetComponent<SkinCanvasController>() : nullptr;
    // Without the screen nothing would ever lift the pause, so the count goes on.
    if (!screens) return;
    screens->PopGetSkin(m.skin);
    isPause = 1;
    return;
  }
}

void PlayerController::OfferInterstitial() {
  GameObject* ads = engine().Find("AdsManager");
  if (!ads) return;
  am = ads->GetComponent<AdsManager>();
  if (!am || !(am->elapsedTime > 20)) return;
  si = ads->GetComponent<StageInste>();
  if (si) si->ShowAd();
}

void PlayerController::FingerUp() {
  Show(face1, true);
  Show(face2, false);
  if (!Bound) return;
  Transform& t = Bound->transform();
  Vec3 s = t.LocalScale();
  if (s.x > kStartScale) {
    s -= Vec3::One() * 0.02f;
    t.SetLocalScale(s);
  }
  if (t.LocalScale().x < 0) t.SetLocalScale(Vec3::Zero());
}

void PlayerController::FingerDown() {
  if (startbuffer <= kWarmUpSteps) return;
  Show(face1, false);
  Show(face2, true);
  if (Bound) {
    Transform& t = Bound->transform();
    if (t.LocalScale().x < kFullScale) t.SetLocalScale(t.LocalScale() + Vec3::One() * 0.002f);
  }
  // Speed caps: no more push along an axis the torso already moves fast along; y is free.
  if (rc && rc->bod) {
    Vec3 v = rc->bod->Velocity();
    if (v.x > 15 && movementInput.x > 0) movementInput.x = 0;
    if (v.x < -15 && movementInput.x < 0) movementInput.x = 0;
    if (v.z > 15 && movementInput.z > 0) movementInput.z = 0;
    if (v.z < -15 && movementInput.z < 0) movementInput.z = 0;
  }
  if (isBod != 0) {
    RouteByLimb();
    return;
  }
  if (movementInput.SqrMagnitude() < 1e-10f) return;
  RouteBySkin(movementInput * kPush);
}

void PlayerController::RouteBySkin(Vec3 d) {
  if (!rc) return;
  Ragcontroller& r = *rc;
  Vec3 spin = transform().Forward() * 7;
  switch (isSkin) {
    case 0:
    case 2:
      r.PushBod(d);
      r.PushBod(d);
      r.PushRot(spin);
      break;
    case 1:
      r.PushBod(d);
      r.PushBod(d);
      r.PushBod(d);
      r.PushRot(spin);
      break;
    case 5:
      r.PushHead(d);
      r.PushHead(d);
      break;
    case 6:
      r.PushRHand(d);
      r.PushRHand(d);
      break;
    case 7:
      r.PushRHand(d);
      r.PushLHand(d);
      break;
    case 8:
      r.PushBod(d);
      r.PushBod(d);
      r.PushHead(d);
      r.PushRot(spin);
      break;
    case 9:
    case 10: {
      char line[48];
      std::snprintf(line, sizeof line, "%.7gmag", r.bod ? r.bod->Velocity().Magnitude() : 0.0f);
      engine().Log(line);
      r.PushBod(d);
      r.PushBod(d);
      break;
    }
    default:  // 3, 4 and anything unknown
      r.PushBod(d);
      r.PushBod(d);
      break;
  }
}

void PlayerController::RouteByLimb() {
  if (!rc) return;
  Vec3 d = movementInput * kPush;
  auto placeFace = [&](Vec3 local) {
    if (face2) face2->transform().SetLocalPosition(local);
  };
  if (movementInput.x > 0.2f || movementInput.x < -0.2f) {
    if (face1) placeFace(face1->transform().LocalPosition());
    rc->PushRHand(d);
  } else if (movementInput.y > 0.2f) {
    placeFace(faceIniPos);
    rc->PushHead(d);
  } else if (movementInput.y < -0.2f) {
    placeFace(faceIniPos);
    rc->PushFoot(d);
  }
}

void PlayerController::OnComp() {
  if (isPause != 0 || isComp != 0) return;
  Store& s = engine().GetStore();
  // One commit: a kill part-way must not leave some level keys advanced and others not.
  s.Atomically([&] {
    s.SetInt("DLevel", s.GetInt("DLevel", 1) + 1);
    s.SetInt("SLevel", s.GetInt("SLevel", 1) + 1);
    s.SetInt("TextLevel", s.GetInt("TextLevel", 1) + 1);
    // Entries 7 to 9 of the stage list are never reached by advancing.
    if (s.GetInt("DLevel", 1) == 7) {
      s.SetInt("DLevel", s.GetInt("DLevel", 1) + 3);
      s.SetInt("SLevel", s.GetInt("SLevel", 1) + 3);
    }
    // "DLevel" itself wraps at the next start of the play scene.
    if (sc && s.GetInt("DLevel", 1) > static_cast<int>(sc->StagesX.size())) {
      s.SetInt("isNewMat", s.GetInt("isNewMat") + 1);
      if (s.GetInt("isNewMat") == 3) s.SetInt("isNewMat", 0);
    }
    // The event reports the cleared attempt's counts, so they reset after it.
    if (AnalyticsManager* fm = Analytics(engine())) fm->StageClear();
    s.SetInt("FailCount", 0);
    s.SetInt("RCount", 0);
  });

  isComp = 1;
  if (bc) bc->isGoal = 1;
  Show(Comp, true);
  Show(face1, false);
  Show(face2, false);
  Show(face3, true);
  Show(cam1, false);
  Show(cam3, true);
  Show(rt, false);
  Show(tos, false);
}

void PlayerController::Fail() {
  if (isPause != 0 || isFail != 0) return;
  Store& s = engine().GetStore();
  s.SetInt("FailCount", s.GetInt("FailCount") + 1);
  if (AnalyticsManager* fm = Analytics(engine())) fm->StageFail();
  isFail = 1;
  engine().Fader().FadeTo(engine().ActiveSceneName(), kFadeInterval);
}

void PlayerController::Restart() {
  Store& s = engine().GetStore();
  s.Atomically([&] {
    s.SetInt("RetryCount", s.GetInt("RetryCount") + 1);
    // Every second restart offers an interstitial.
    if (s.GetInt("RetryCount") == 2) {
      if (GameObject* ads = engine().Find("AdsManager")) {
        si = ads->GetComponent<StageInste>();
        if (si) si->ShowAdRestart();
      }
      s.SetInt("RetryCount", 0);
    }
  });
  if (AnalyticsManager* fm = Analytics(engine())) fm->StageRestart();
  engine().LoadScene(engine().ActiveSceneName());
}

void PlayerController::Acce() {
  if (isPause != 0 || !rc) return;
  rc->PushRug(movementInput * kPush);
}

void PlayerController::Rot() {
  if (isPause != 0 || !rc) return;
  rc->PushRotX(transform().Forward() * 700);
}

WOB_REGISTER(PlayerController, t) {
  t.Field("Bound", &PlayerController::Bound)
      .Field("isCheck", &PlayerController::isCheck)
      .Field("bod", &PlayerController::bod)
      .Field("iniScaBod", &PlayerController::iniScaBod)
      .Field("iniScaBound", &PlayerController::iniScaBound)
      .Field("targetBod", &PlayerController::targetBod)
      .Field("targetBound", &PlayerController::targetBound)
      .Field("targety", &PlayerController::targety)
      .Field("iniy", &PlayerController::iniy)
      .Field("sp1", &PlayerController::sp1)
      .Field("iniSPSca", &PlayerController::iniSPSca)
      .Field("iniSPScaPercent", &PlayerController::iniSPScaPercent)
      .Field("iniSca", &PlayerController::iniSca)
      .Field("face1", &PlayerController::face1)
      .Field("face2", &PlayerController::face2)
      .Field("face3", &PlayerController::face3)
      .Field("fj", &PlayerController::fj)
      .Field("movementInput", &PlayerController::movementInput)
      .Field("rc", &PlayerController::rc)
      .Field("isStart", &PlayerController::isStart)
      .Field("startbuffer", &PlayerController::startbuffer)
      .Field("cam1", &PlayerController::cam1)
      .Field("cam2", &PlayerController::cam2)
      .Field("pp", &PlayerController::pp)
      .Field("sbuffer", &PlayerController::sbuffer)
      .Field("ps", &PlayerController::ps)
      .Field("Comp", &PlayerController::Comp)
      .Field("isComp", &PlayerController::isComp)
      .Field("isFail", &PlayerController::isFail)
      .Field("Carby", &PlayerController::Carby)
      .Field("isBod", &PlayerController::isBod)
      .Field("faceIniPos", &PlayerController::faceIniPos)
      .Field("bc", &PlayerController::bc)
      .Field("lhc", &PlayerController::lhc)
      .Field("rhc", &PlayerController::rhc)
      .Field("lfc", &PlayerController::lfc)
      .Field("rfc", &PlayerController::rfc)
      .Field("lac", &PlayerController::lac)
      .Field("rac", &PlayerController::rac)
      .Field("lufc", &PlayerController::lufc)
      .Field("rufc", &PlayerController::rufc)
      .Field("la", &PlayerController::la)
      .Field("ra", &PlayerController::ra)
      .Field("lu", &PlayerController::lu)
      .Field("ru", &PlayerController::ru)
      .Field("cam3", &PlayerController::cam3)
      .Field("am", &PlayerController::am)
      .Field("si", &PlayerController::si)
      .Field("down", &PlayerController::down)
      .Field("isSkin", &PlayerController::isSkin)
      .Field("isPause", &PlayerController::isPause)
      .Field("rt", &PlayerController::rt)
      .Field("tos", &PlayerController::tos)
      .Field("sc", &PlayerController::sc)
      .Field("Segment", &PlayerController::Segment)
      .Field("isSeg", &PlayerController::isSeg)
      .Field("skinNum", &PlayerController::skinNum)
      .Field("toBattle", &PlayerController::toBattle)
      .Op("StartGame", &PlayerController::StartGame)
      .Op("OnComp", &PlayerController::OnComp)
      .Op("Fail", &PlayerController::Fail)
      .Op("Restart", &PlayerController::Restart)
      .Op("Acce", &PlayerController::Acce)
      .Op("Rot", &PlayerController::Rot)
      .RequiresObject("StageController");
}

}  // namespace wob
