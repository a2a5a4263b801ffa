#pragma once

#include "platform/Input.h"
#include "platform/Mesh.h"
#include "platform/Object.h"
#include "platform/ui/AdLayout.h"

namespace wob {

class Button;
class Engine;

// Wraps the pointer source and routes it to the screen controls: a control is pressed when
// the finger goes down and comes up inside it. A finger that goes down on a control with a
// raycast-target image (a button, a screen's panel) belongs to the screen and never reaches
// the game; one on a bare control (the whole-screen start control) reaches both. The ad SDK's
// screens (the engine's AdScreen service) sit above it all: a finger that goes down on a
// full-screen ad or the banner goes to them and never reaches the game, and a full-screen ad coming
// up takes a held finger away from the game at once.
class ScreenInput : public InputSource {
 public:
  ScreenInput(Engine& engine, InputSource& inner) : engine_(engine), inner_(inner) {}
  void Sample(Input& input, int nextStep) override;
  // The canvas the pointer coordinates refer to (Canvas::SizeFor of the window).
  void SetCanvasSize(Vec2 size) { canvasSize_ = size; }
  // The control under the finger since it went down, for the pressed look.
  Button* Held() const { return pressed_.get(); }
  // The part of an ad under the finger since it went down, for the pressed look.
  AdLayout::Target HeldAd() const { return adTarget_; }

  // The topmost active, interactable control under the point (canvas units); null if none.
  static Button* ControlAt(Engine& engine, float x, float y, Vec2 canvasSize);
  // Whether a finger that goes down on the control stays with the screen: the control shows
  // a raycast-target image.
  static bool TakesFinger(const Button* control);

 private:
  void SendToAd(AdLayout::Target target);

  Engine& engine_;
  InputSource& inner_;
  Input raw_;             // the finger as the source reports it
  bool gameOwns_ = true;  // the finger's gesture belongs to the game
  AdLayout::Target adTarget_ = AdLayout::Target::None;
  Ref<Button> pressed_;
  Vec2 canvasSize_{1080, 1920};
};

}  // namespace wob
