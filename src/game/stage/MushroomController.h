#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class MeshCollider;
class Rigidbody;

// A mushroom that wobbles once per load (a punch of its scale) when a figure first touches
// it, and is set back to its own size 99 steps later.
class MushroomController : public Component {
 public:
  Vec3 iniSca;
  int buffer = 0;  // 0 until the touch, then counts steps; never back to 0
  Ref<Rigidbody> rb;
  Ref<MeshCollider> mc;

  static constexpr int kResetAt = 100;

  void OnStart() override;
  void OnStep() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnContactEnter(const Contact& contact) override;
  void OnContactStay(const Contact& contact) override;

 private:
  void Wobble();
};

}  // namespace wob
