#pragma once

#include "platform/Component.h"
#include "platform/ComponentRegistry.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class MeshRenderer;
class PlayerController;
class SoundController;

// The speed sphere a figure carries: entering a snow or hall trigger pops it (a "Pop" effect
// where it was), kicks the carrier forward and sounds a burst; 150 physics steps later it
// grows back by a tenth per step to its whole size. The count halts while the carrier is
// paused. A rival's sphere (isEnem) pops and regrows but neither kicks nor sounds.
class ChilSphere : public Component {
 public:
  int buffer = 0;  // physics steps since the pop; 0 while whole
  Vec3 iniSca;     // the whole size
  int isHit = 0;   // 1 from the pop until fully regrown
  Ref<MeshRenderer> mr;
  Ref<PlayerController> pc;  // the carrier; not needed on a rival's sphere
  Ref<SoundController> sc;
  int isSkin = 0;      // not 0: a display figure's sphere, inert
  int isFue = 0;       // not read
  Ref<Component> spc;  // the display figure's controller; not read
  int isEnem = 0;

  static constexpr int kRegrowAfterSteps = 150;
  static constexpr float kPoppedScale = 0.01f;
  static constexpr float kRegrowFactor = 1.1f;

  void OnStart() override;
  void OnStep() override;
  void OnTriggerEnter(Collider& other) override;

 protected:
  // The carrier seen through these two, so a fighter of another kind can carry the sphere.
  virtual bool CarrierPaused() const;
  virtual void KickCarrier();

 private:
  void Pop();
};

// The sphere's fields in their order, with the carrier field `pc` given by the carrier's kind,
// for T = ChilSphere and for spheres carried by fighters of other kinds.
template <class T, class Carrier>
void DescribeChilSphere(TypeBuilder<T>& t, Carrier T::*pcField) {
  t.Field("buffer", static_cast<int T::*>(&ChilSphere::buffer))
      .Field("iniSca", static_cast<Vec3 T::*>(&ChilSphere::iniSca))
      .Field("isHit", static_cast<int T::*>(&ChilSphere::isHit))
      .Field("mr", static_cast<Ref<MeshRenderer> T::*>(&ChilSphere::mr))
      .Field("pc", pcField)
      .Field("sc", static_cast<Ref<SoundController> T::*>(&ChilSphere::sc))
      .Field("isSkin", static_cast<int T::*>(&ChilSphere::isSkin))
      .Field("isFue", static_cast<int T::*>(&ChilSphere::isFue))
      .Field("spc", static_cast<Ref<Component> T::*>(&ChilSphere::spc))
      .Field("isEnem", static_cast<int T::*>(&ChilSphere::isEnem));
}

}  // namespace wob
