#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class Collider;

// A limb collider that lets the figure's arm or leg pass through snow and halls: touching one
// makes it a trigger, the end of the touch makes it solid again. The first touch also starts a
// count that restores it at step 70, once per scene load.
class FootHandDetection : public Component {
 public:
  Ref<Collider>
      cc;        // the limb's collider on this object (a capsule, a rival's box), found on start
  int koas = 0;  // 0 until the first snow or hall touch, then steps since it

  static constexpr int kRestoreAt = 70;

  void OnStart() override;
  void OnStep() override;
  void OnContactStay(const Contact& contact) override;
  void OnContactExit(const Contact& contact) override;
};

}  // namespace wob
