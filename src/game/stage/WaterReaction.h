#pragma once

#include "platform/Component.h"
#include "platform/Mesh.h"
#include "platform/Object.h"
#include "platform/render/Material.h"

namespace wob {

class SoundController;

// A liquid pool: water splashes ("RWater") for any figure; magma (isMag 1) splashes fire
// ("Magma") for the player only, sets the bubble smoking and throws the active figure up for
// every step one of its colliders stays in. A splash locks the pool for 19 physics steps.
// Both scroll the surface texture of their shared material along v.
class WaterReaction : public Component {
 public:
  int buffer = 0;  // splash lock: 0 ready, else steps since the splash
  MaterialPtr _targetMaterial;
  Vec2 offset;  // the scrolled texture offset
  float _scrollY = 0;
  int isMag = 0;  // 0 water, 1 magma, anything else inert
  Ref<SoundController> sc;

  static constexpr int kLockSteps = 20;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnStep() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;

 private:
  void Splash(Collider& other, const char* effect);
  void PushActiveFigure(Vec3 first, Vec3 second);
};

}  // namespace wob
