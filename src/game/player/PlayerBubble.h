#pragma once

#include <string>

#include "game/player/Bubble.h"
#include "platform/ComponentRegistry.h"

namespace wob {

class Collider;
class Image;
class ParticleSystem;

// The bubble of a figure the player's finger steers. It inflates while the finger is down,
// pulls the figure down while held, acts on the release, and runs the deflation ("smoke")
// sequence when water or a hazard lets the air out. Stage objects are told apart by tag:
// "Snow" and "Hall" kick the figure, "Sphere" bounces the bubble, "Water" sounds and tints
// the screen, and a "LogHouse" is ignored. The play scene's bubble and the battle's are
// variants: what differs is in the hooks below.
class PlayerBubble : public Bubble {
 public:
  Ref<GameObject> vn1;
  float iniVNSca = 0;
  Ref<Image> water;
  Ref<GameObject> Perfect;
  Vec3 iniPerSca;
  int isPer = 0;
  // The twelve limb colliders (hands, feet, arms, legs) that may pass through snow and halls.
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

 protected:
  // The steering figure's pause.
  virtual bool Paused() const = 0;
  // The stick's (h, 0, v) as a world direction.
  virtual Vec3 StickToWorld(Vec3 stick) const = 0;
  // The release of a held touch.
  virtual void OnRelease() = 0;
  // Each physics step once the screen has been pressed, after `kos` has counted.
  virtual void PullDown() = 0;
  // Guards of the reactions: on enter and contact, while inside a trigger, on exit.
  virtual bool Reacts() const;
  virtual bool ReactsInside() const { return Reacts(); }
  virtual bool ReactsOnExit() const { return !Paused(); }
  // The reactions to snow that the variants tell apart.
  virtual bool LimbsPass() const { return true; }
  virtual void SnowEnter();
  virtual void SnowStay(Collider& other);
  virtual void SnowHit(Vec3 point);
  virtual void SnowRub(Vec3 point);
  // Leaving a trigger, water's tint aside.
  virtual void LeaveTrigger(const GameObject& other);

  // The "AirOut" puff under `airLoc`.
  void Puff();
  void SetLimbsTrigger(bool trigger);
  // Limbs pass through for 4 steps when they may.
  void PassLimbs();
  void FadeWater(float opacity, float seconds);
};

// The fields both variants list from `rc` to `skinNum`; `pc` goes after `Cam`.
template <class T>
void DescribeBubbleFieldsToCam(TypeBuilder<T>& t) {
  t.Field("rc", &T::rc)
      .Field("kos", &T::kos)
      .Field("check", &T::check)
      .Field("kas", &T::kas)
      .Field("touch", &T::touch)
      .Field("Carby", &T::Carby)
      .Field("movementInput", &T::movementInput)
      .Field("fj", &T::fj)
      .Field("sp1", &T::sp1)
      .Field("vn1", &T::vn1)
      .Field("iniSPScaPercent", &T::iniSPScaPercent)
      .Field("iniVNSca", &T::iniVNSca)
      .Field("rightTarget", &T::rightTarget)
      .Field("leftTarget", &T::leftTarget)
      .Field("upTarget", &T::upTarget)
      .Field("footTarget", &T::footTarget)
      .Field("YokoSca", &T::YokoSca)
      .Field("JogeSca", &T::JogeSca)
      .Field("iniSca", &T::iniSca)
      .Field("iniPos", &T::iniPos)
      .Field("sc", &T::sc)
      .Field("isGoal", &T::isGoal)
      .Field("chaser", &T::chaser)
      .Field("Cam", &T::Cam);
}

template <class T>
void DescribeBubbleFieldsAfterPc(TypeBuilder<T>& t) {
  t.Field("water", &T::water)
      .Field("Perfect", &T::Perfect)
      .Field("iniPerSca", &T::iniPerSca)
      .Field("isPer", &T::isPer)
      .Field("isSkin", &T::isSkin)
      .Field("lhc", &T::lhc)
      .Field("rhc", &T::rhc)
      .Field("lfc", &T::lfc)
      .Field("rfc", &T::rfc)
      .Field("lac", &T::lac)
      .Field("rac", &T::rac)
      .Field("lufc", &T::lufc)
      .Field("rufc", &T::rufc)
      .Field("la", &T::la)
      .Field("ra", &T::ra)
      .Field("lu", &T::lu)
      .Field("ru", &T::ru)
      .Field("stabuff", &T::stabuff)
      .Field("isSuiko", &T::isSuiko)
      .Field("ps1", &T::ps1)
      .Field("ps2", &T::ps2)
      .Field("headhead", &T::headhead)
      .Field("airLoc", &T::airLoc)
      .Field("smoke", &T::smoke)
      .Field("isSmoke", &T::isSmoke)
      .Field("isHatsu", &T::isHatsu)
      .Field("Segment", &T::Segment)
      .Field("isSeg", &T::isSeg)
      .Field("isNow", &T::isNow)
      .Field("skinNum", &T::skinNum)
      .Op("SmokeOut", &T::SmokeOut);
}

}  // namespace wob
