#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

namespace wob {

class Button;
class Image;

// The whole-screen dim behind a panel that pops by scale: it fades in while the panel is up
// and out once it is gone, and only while up does it keep the taps that miss the panel.
class ScreenDim : public Component {
 public:
  Ref<GameObject> panel;
  float alpha = 0.55f;   // the dim's opacity while the panel is up
  float seconds = 0.3f;  // a full fade

  void OnStart() override;
  void OnFrame() override;

 private:
  Ref<Image> image_;
  Ref<Button> button_;
};

}  // namespace wob
