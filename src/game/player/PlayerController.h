#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class AdsManager;
class BoundController;
class BoxCollider;
class CapsuleCollider;
class FloatingJoystick;
class ParticleSystem;
class Ragcontroller;
class Spherify;
class StageController;
class StageInste;

// The run of one player figure: started, paused, completed, failed. Each frame the stick
// becomes a camera-relative push; each physics step the bubble inflates or deflates and the
// push goes to the rig's bodies chosen by the figure's skin. A clear advances the progress
// keys and, 99 steps later, loads the next scene.
class PlayerController : public Component {
 public:
  Ref<GameObject> Bound;  // the bubble's visual object; its scale is the inflation
  int isCheck = 0;        // 1 while the finger is held in a live run
  Ref<GameObject> bod;    // the figure's body object
  Vec3 iniScaBod, iniScaBound;
  Vec3 targetBod, targetBound;
  float targety = 0;
  float iniy = 0;
  Ref<Spherify> sp1;
  Vec3 iniSPSca;
  float iniSPScaPercent = 0;
  Vec3 iniSca;
  Ref<GameObject> face1, face2, face3;  // resting, effort, cleared
  Ref<FloatingJoystick> fj;
  Vec3 movementInput;  // this frame's push direction, camera-relative
  Ref<Ragcontroller> rc;
  int isStart = 0;
  int startbuffer = 0;  // physics steps since the run started
  Ref<GameObject> cam1, cam2;
  Ref<GameObject> pp;
  int sbuffer = 0;
  Ref<ParticleSystem> ps;  // played when the run starts
  Ref<GameObject> Comp;    // shown on clear
  int isComp = 0;          // 1 at the clear, then counts physics steps
  int isFail = 0;
  int Carby = 0;
  int isBod = 0;  // not 0: hands, feet or head by the stick's direction instead of by skin
  Vec3 faceIniPos;
  Ref<BoundController> bc;
  Ref<BoxCollider> lhc, rhc, lfc, rfc;
  Ref<CapsuleCollider> lac, rac, lufc, rufc, la, ra, lu, ru;
  Ref<GameObject> cam3;  // the clear camera
  Ref<AdsManager> am;
  Ref<StageInste> si;
  int down = 0;
  int isSkin = 0;       // this figure's skin number: picks the push routing
  int isPause = 0;      // 1 while a skin screen is up
  Ref<GameObject> rt;   // the restart control, hidden on clear
  Ref<GameObject> tos;  // optional control hidden on clear
  Ref<StageController> sc;
  std::string Segment;
  int isSeg = 0;
  int skinNum = 0;
  int toBattle = 0;  // not 0: a clear leads to the battle scene

  static constexpr float kStartScale = 0.002f;
  static constexpr float kFullScale = 0.01f;
  static constexpr int kWarmUpSteps = 100;

  void StartGame();
  void OnComp();
  void Fail();
  void Restart();
  void Acce();
  void Rot();

  void OnStart() override;
  void OnFrame() override;
  void OnStep() override;

 private:
  void CountCompletion();
  void MilestoneOffer();
  void OfferInterstitial();
  void FingerUp();
  void FingerDown();
  void RouteBySkin(Vec3 d);
  void RouteByLimb();
};

}  // namespace wob
