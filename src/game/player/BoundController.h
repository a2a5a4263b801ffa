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

// The bubble around the figure. Its inflation is the spherify modifier's percentage: it rises
// by 8 per physics step while the finger is down and falls by 8 when it is up. It also pulls
// the figure down while inflated in the open, launches it on release on stages that allow it,
// and runs the deflation ("smoke") sequence when water or a hazard lets the air out.
// Stage objects are told apart by tag: "Snow" and "Hall" kick the figure and let its limbs
// pass through for a few steps, "Sphere" bounces the bubble, "Water" sounds and tints the
// screen, and a "LogHouse" is ignored.
class BoundController : public Component {
 public:
  Ref<Ragcontroller> rc;
  int kos = 0;    // physics steps since the first press
  int check = 0;  // 1 once the bubble has left a trigger in the open
  int kas = 0;    // 1 from the first press on
  int touch = 0;  // 1 while the finger is held
  int Carby = 0;  // not 0: no downward pull, no contact reactions
  Vec3 movementInput;
  Ref<FloatingJoystick> fj;
  Ref<Spherify> sp1;
  Ref<GameObject> vn1;
  float iniSPScaPercent = 0;  // the authored (fully inflated) percentage
  float iniVNSca = 0;
  Vec3 rightTarget, leftTarget, upTarget, footTarget, YokoSca, JogeSca;
  Vec3 iniSca;
  Vec3 iniPos;
  Ref<SoundController> sc;
  int isGoal = 0;
  Ref<GameObject> chaser;
  Ref<GameObject> Cam;
  Ref<PlayerController> pc;
  Ref<Image> water;
  Ref<GameObject> Perfect;
  Vec3 iniPerSca;
  int isPer = 0;
  int isSkin = 0;
  // The twelve limb colliders (hands, feet, arms, legs) that pass through snow and halls.
  Ref<Collider> lhc, rhc, lfc, rfc, lac, rac, lufc, rufc, la, ra, lu, ru;
  int stabuff = 0;  // steps since the limbs were made triggers; 0 when solid
  int isSuiko = 0;  // 1: releasing the finger launches the figure
  Ref<ParticleSystem> ps1, ps2;
  Ref<GameObject> headhead;
  Ref<GameObject> airLoc;
  Ref<ParticleSystem> smoke;
  int isSmoke = 0;  // steps into the deflation sequence; 0 when none runs
  int isHatsu = 0;  // 1 once a hall has given its upward kick
  std::string Segment;
  int isSeg = 0;
  int isNow = 1;  // "SLevel" at start
  int skinNum = 0;

  // Lets the air out: a 29-step deflation with input ignored. Ignored while one runs.
  void SmokeOut();

  void OnStart() override;
  void OnFrame() override;
  void OnStep() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnContactEnter(const Contact& contact) override;
  void OnContactStay(const Contact& contact) override;

 private:
  void SetLimbsTrigger(bool trigger);
  void Deflate();
  void ReleaseLaunch();
  // The pause and Carby guard of the stage reactions.
  bool Reacts() const;
  // Unit vector from `from` to this object; zero when they (nearly) coincide.
  Vec3 AwayFrom(Vec3 from) const;
  // An impulse on this object's own body.
  void Kick(Vec3 impulse);
  void FadeWater(float opacity, float seconds);
};

}  // namespace wob
