#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class Rigidbody;

// A loose prop the player knocks: kinds 0 and 2 fly off and shatter, a balloon (3) of random
// size flies off and turns into a "Balloon" effect of its size, any other kind only reports
// the hit. It reacts to the first touch only, four steps later.
class InteractiveObject : public Component {
 public:
  int isTouch = 0;  // 0 untouched, then steps since the touch (it keeps counting)
  Ref<Rigidbody> rb;
  int stype = 0;
  float wariai = 0;  // a balloon's size ratio, drawn at the start

  static constexpr int kReactAt = 5;
  static constexpr float kKnock = 200;

  void OnStart() override;
  void OnStep() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnContactEnter(const Contact& contact) override;
  void OnContactStay(const Contact& contact) override;

 private:
  bool Knocked() const { return stype == 0 || stype == 2 || stype == 3; }
  // `pushes`: how many times the knock is given (a balloon's contact enter gives it twice).
  void Touch(int pushes, Vec3 from);
  Vec3 hitFrom_;  // where it was touched, from its centre
};

}  // namespace wob
