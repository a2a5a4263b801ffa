#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class FloatingJoystick;
class ParticleSystem;
class Ragcontroller;
class Spherify;

// What every figure controller has, whoever steers it (the player's finger, a battle AI, a
// rival's chase): the bubble's visual object and its inflation by scale, the faces, the rig,
// the run clock with its forward kick, and the speed caps on the push.
class FigureController : public Component {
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
  Vec3 movementInput;  // the push direction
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
  int isBod = 0;
  Vec3 faceIniPos;

  static constexpr float kStartScale = 0.002f;
  static constexpr float kFullScale = 0.01f;

 protected:
  static void Show(const Ref<GameObject>& o, bool on);
  // The start values kept for the record: scales and heights of the body and the bubble.
  void RecordStartValues();
  // The bubble object starts almost invisible; the rig is posed until the run starts.
  void PoseUntilStart();
  // Once started: ragdoll live, one forward kick on the first step; counts `startbuffer`.
  void TickRunClock();
  void ShrinkBound();
  void GrowBound();
  // No more push along an axis the torso already moves fast along; y is free.
  void CapSpeed(float forwardCap);
};

// The fields above in their listed order, for a variant's registration.
template <class T>
void DescribeFigureFields(TypeBuilder<T>& t) {
  t.Field("Bound", &T::Bound)
      .Field("isCheck", &T::isCheck)
      .Field("bod", &T::bod)
      .Field("iniScaBod", &T::iniScaBod)
      .Field("iniScaBound", &T::iniScaBound)
      .Field("targetBod", &T::targetBod)
      .Field("targetBound", &T::targetBound)
      .Field("targety", &T::targety)
      .Field("iniy", &T::iniy)
      .Field("sp1", &T::sp1)
      .Field("iniSPSca", &T::iniSPSca)
      .Field("iniSPScaPercent", &T::iniSPScaPercent)
      .Field("iniSca", &T::iniSca)
      .Field("face1", &T::face1)
      .Field("face2", &T::face2)
      .Field("face3", &T::face3)
      .Field("fj", &T::fj)
      .Field("movementInput", &T::movementInput)
      .Field("rc", &T::rc)
      .Field("isStart", &T::isStart)
      .Field("startbuffer", &T::startbuffer)
      .Field("cam1", &T::cam1)
      .Field("cam2", &T::cam2)
      .Field("pp", &T::pp)
      .Field("sbuffer", &T::sbuffer)
      .Field("ps", &T::ps)
      .Field("Comp", &T::Comp)
      .Field("isComp", &T::isComp)
      .Field("isFail", &T::isFail)
      .Field("Carby", &T::Carby)
      .Field("isBod", &T::isBod)
      .Field("faceIniPos", &T::faceIniPos);
}

}  // namespace wob
