#pragma once

#include <string>

#include "game/player/FigureController.h"

namespace wob {

class AdsManager;
class BoundController;
class BoxCollider;
class CapsuleCollider;
class StageController;
class StageInste;

// A figure steered by the player's finger: the stick becomes a push each frame; each physics
// step the bubble object inflates while the finger is down and the push goes to the rig. The
// play scene's figure and the battle's player fighter are variants: they differ in how the
// stick maps to the world, how long input waits after the start, how the push is routed and
// what the completion count leads to.
class RunController : public FigureController {
 public:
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

  void OnComp();
  void Fail();
  void Restart();
  void Acce();
  void Rot();

  void OnStart() override;
  void OnFrame() override;
  void OnStep() override;

 protected:
  struct Feel {
    int faceSwitchStep;  // run step at which the start faces and camera give way
    int warmUpSteps;     // input is ignored up to this run step
    bool countsPresses;  // presses count into the stage's "RCount"
  };
  explicit RunController(Feel feel) : feel_(feel) {}

  // The stick's axes as this variant's push direction.
  virtual Vec3 Steer(float h, float v) = 0;
  // The push of one physics step with the finger down, after the speed caps.
  virtual void Push() = 0;
  // Each step from the clear on; isComp is 1 at the clear.
  virtual void CountCompletion() = 0;
  // The clear and the restart are refused from here on.
  virtual bool Decided() const { return false; }

  static constexpr float kFadeInterval = 0.5f;
  static constexpr float kPush = 20;

 private:
  void FingerDown();

  Feel feel_;
};

// The fields of both variants from `bc` to `skinNum`, in their listed order.
template <class T>
void DescribeRunFields(TypeBuilder<T>& t) {
  DescribeFigureFields(t);
  t.Field("bc", &T::bc)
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
      .Field("cam3", &T::cam3)
      .Field("am", &T::am)
      .Field("si", &T::si)
      .Field("down", &T::down)
      .Field("isSkin", &T::isSkin)
      .Field("isPause", &T::isPause)
      .Field("rt", &T::rt)
      .Field("tos", &T::tos)
      .Field("sc", &T::sc)
      .Field("Segment", &T::Segment)
      .Field("isSeg", &T::isSeg)
      .Field("skinNum", &T::skinNum);
}

// The operations both variants offer.
template <class T>
void DescribeRunOperations(TypeBuilder<T>& t) {
  t.Op("OnComp", &T::OnComp)
      .Op("Fail", &T::Fail)
      .Op("Restart", &T::Restart)
      .Op("Acce", &T::Acce)
      .Op("Rot", &T::Rot);
}

}  // namespace wob
