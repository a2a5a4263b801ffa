/*
 * Steers the player's figure and runs what follows a clear. Steer turns the stick into a
 * camera-relative direction, and Push sends it to parts of the rig, chosen by skin or, with
 * `isBod` set, by the direction's strongest use. After the clear, CountCompletion steps through a
 * skin offer, an interstitial and the scene change. Manager objects are looked up by name when
 * needed, and a missing one skips its step.
 */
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

// Yaw of the camera the picture comes from; the object tagged "MainCamera" when no camera
// component is enabled.
float MainCameraYaw(Engine& engine) {
  if (Camera* cam = Camera::Main(engine)) return cam->transform().EulerAngles().y;
  if (GameObject* tagged = engine.FindWithTag("MainCamera")) {
    return tagged->transform().EulerAngles().y;
  }
  return 0;
}

// The milestone skins, offered once the clear reaches the level.
struct Milestone {
  int level;
  int skin;
};
// Levels are matched exactly: a clear at 11 offers skin 1, while 12 offers nothing, and a level
// passed without its offer is not caught up.
constexpr Milestone kMilestones[] = {{6, 3},  {11, 1}, {16, 2}, {21, 4}, {26, 5},
                                     {31, 6}, {36, 7}, {61, 8}, {101, 9}};

}  // namespace

void PlayerController::OnStart() {
  if (GameObject* o = engine().Find("StageController")) sc = o->GetComponent<StageController>();
  RunController::OnStart();
}

void PlayerController::StartGame() {
  // Makes repeated calls harmless: the start effect plays once and the run is not started again.
  if (isStart != 0) return;
  if (ps) ps->Play();
  isStart = 1;
}

Vec3 PlayerController::Steer(float h, float v) {
  Vec3 m{h, 0, v};
  // Pulling the stick towards the player pushes downwards, not backwards.
  if (v < 0) m = {h, v, 0};
  // Yaw alone is applied, so the downward part of a pulled stick stays as it is: (0.5, -0.8) gives
  // y = -0.8 whatever way the camera faces.
  if (m != Vec3::Zero()) m = Quat::Euler(0, MainCameraYaw(engine()), 0) * m;
  return m;
}

// isComp is 1 at the clear, so 50, 60 and 100 fall 49, 59 and 99 steps after it.
void PlayerController::CountCompletion() {
  isComp += 1;
  // Equality tests on a count that grows by one let each stage fire once as the count passes it.
  if (isComp == 50) MilestoneOffer();
  if (isComp == 60) OfferInterstitial();
  if (isComp == 100) {
    // The battle flag picks the battle scene; otherwise the active scene is loaded again.
    engine().Fader().FadeTo(toBattle != 0 ? kBattleScene : engine().ActiveSceneName(),
                            kFadeInterval);
  }
}

void PlayerController::MilestoneOffer() {
  if (Segment != "Z") return;
  int level = engine().GetStore().GetInt("TextLevel", 1);
  for (const Milestone& m : kMilestones) {
    if (m.level != level) continue;
    // Any nonzero entry for this skin ends the offer; for level 6 the key is "GetSkin3".
    if (engine().GetStore().GetInt("GetSkin" + std::to_string(m.skin)) != 0) return;
    if (GameObject* ads = engine().Find("AdsManager")) am = ads->GetComponent<AdsManager>();
    GameObject* canvas = engine().Find("SkinCanvasController");
    auto* screens = canvas ? canvas->GetComponent<SkinCanvasController>() : nullptr;
    // Without the screen nothing would ever lift the pause, so the count goes on.
    if (!screens) return;
    screens->PopGetSkin(m.skin);
    // Set only after the screen is up, because that screen is what lifts the pause.
    isPause = 1;
    return;
  }
}

void PlayerController::OfferInterstitial() {
  GameObject* ads = engine().Find("AdsManager");
  if (!ads) return;
  am = ads->GetComponent<AdsManager>();
  // Strictly more than 20 must have elapsed; at exactly 20 no ad is shown.
  if (!am || !(am->elapsedTime > 20)) return;
  si = ads->GetComponent<StageInste>();
  if (si) si->ShowAd();
}

void PlayerController::Push() {
  if (isBod != 0) {
    RouteByLimb();
    return;
  }
  // Without input nothing is pushed, and that includes the spin some skins add in RouteBySkin.
  if (movementInput.SqrMagnitude() < 1e-10f) return;
  RouteBySkin(movementInput * kPush);
}

void PlayerController::RouteBySkin(Vec3 d) {
  if (!rc) return;
  Ragcontroller& r = *rc;
  Vec3 spin = transform().Forward() * 7;
  switch (isSkin) {
    case 0:
    // Repeated calls add up: two body pushes give twice `movementInput * kPush`, and skin 1 gets
    // three.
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
      // A rig without a torso body logs 0 instead of reading a velocity.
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
  // Sideways input wins over vertical: (0.3, 0.9, 0) pushes the right hand, not the head, and left
  // uses the same hand. Values within 0.2 on both axes push nothing, and z alone selects no limb.
  if (movementInput.x > 0.2f || movementInput.x < -0.2f) {
    if (face1) placeFace(face1->transform().LocalPosition());
    rc->PushRHand(d);
  } else if (movementInput.y > 0.2f) {
    // Puts the effort face back at its start position, since a sideways push moves it onto the
    // resting face.
    placeFace(faceIniPos);
    rc->PushHead(d);
  } else if (movementInput.y < -0.2f) {
    placeFace(faceIniPos);
    rc->PushFoot(d);
  }
}

WOB_REGISTER(PlayerController, t) {
  DescribeRunFields(t);
  t.Field("toBattle", &PlayerController::toBattle).Op("StartGame", &PlayerController::StartGame);
  DescribeRunOperations(t);
  t.RequiresObject("StageController");
}

}  // namespace wob
