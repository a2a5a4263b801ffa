#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class RagControllerEnem;
class Rigidbody;

// A sensor on a knock-over figure: a touch by the player's figure (its bubble or its body,
// layers 3 and 6) knocks the figure over forwards and down, whichever way the touch came.
class TouchDetection : public Component {
 public:
  Ref<Rigidbody> rb;  // the body on this object
  Ref<RagControllerEnem> rc;

  void OnStart() override;
  void OnTriggerEnter(Collider& other) override;
  void OnContactEnter(const Contact& contact) override;

 private:
  void Touched(const GameObject& other);
};

}  // namespace wob
