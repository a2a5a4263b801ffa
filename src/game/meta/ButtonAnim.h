#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Vec3.h"

namespace wob {

class Text;

// An endless attention animation: a text that fades out and back (ttype 0) or a control that
// grows and shrinks back (any other ttype).
class ButtonAnim : public Component {
 public:
  Ref<Text> nothatext;
  Ref<GameObject> buto;
  Vec3 iniScaButo;
  int ttype = 0;

  static constexpr float kFadeSeconds = 0.8f;
  static constexpr float kPulse = 1.15f;
  static constexpr float kPulseSeconds = 0.5f;

  void OnStart() override;
};

}  // namespace wob
