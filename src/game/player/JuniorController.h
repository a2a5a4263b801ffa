#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class Collider;
class FloatingJoystick;
class Image;
class ParticleSystem;
class PlayerController;
class Ragcontroller;
class SoundController;
class Spherify;

// The small companion's bubble. It only mirrors the finger: it inflates to 40 while the
// screen is held and deflates when it is lifted, paused or not. Never steered, never pushed,
// no stage reactions. It carries the bubble's wiring so the scene data reads the same; most of
// it is not read here.
class JuniorController : public Component {
 public:
  Ref<Ragcontroller> rc;
  int kos = 0;
  int check = 0;
  int kas = 0;    // 1 from the first press on
  int touch = 0;  // 1 while the finger is held
  int Carby = 0;
  Vec3 movementInput;
  Ref<FloatingJoystick> fj;
  Ref<Spherify> sp1;
  float iniSPScaPercent = 0;  // recorded on start; the ceiling is kCeiling regardless
  Vec3 rightTarget, leftTarget, upTarget, footTarget, YokoSca, JogeSca;
  Vec3 iniSca;
  Vec3 iniPos;
  Ref<SoundController> sc;
  int isGoal = 0;  // no code sets it: a scene value of 1 keeps the bubble flat
  Ref<GameObject> chaser;
  Ref<GameObject> Cam;
  Ref<PlayerController> pc;
  Ref<Image> water;
  Ref<GameObject> Perfect;
  Vec3 iniPerSca;
  int isPer = 0;
  int isSkin = 0;
  Ref<Collider> lhc, rhc, lfc, rfc, lac, rac, lufc, rufc, la, ra, lu, ru;
  int stabuff = 0;
  int isSuiko = 0;
  Ref<ParticleSystem> ps1, ps2;
  Ref<GameObject> headhead;
  Ref<GameObject> airLoc;
  Ref<ParticleSystem> smoke;
  int isSmoke = 0;  // no code sets it; a scene value runs one deflation sequence
  int isHatsu = 0;
  std::string Segment;
  int isSeg = 0;
  int isNow = 1;  // "SLevel" at start

  static constexpr float kCeiling = 40;
  static constexpr float kStep = 8;
  static constexpr Vec3 kRestGizmo{0, -0.9f, 0};

  void OnStart() override;
  void OnFrame() override;
  void OnStep() override;

 private:
  void Deflate();
};

}  // namespace wob
