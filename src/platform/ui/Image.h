#pragma once

#include <string>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Fadable.h"

namespace wob {

// A coloured rectangle on the canvas, optionally with a sprite, placed by the RectTransform
// on its object. `fillAmount` shows only that fraction of it (health bars, timers).
// Sprites: "" plain, "round" (rounded corners), "pill", "circle", "ring", or a texture name.
class Image : public Component, public Fadable {
 public:
  Color color;
  std::string sprite;
  float fillAmount = 1;
  std::string fillMethod = "none";  // "none", "horizontal", "vertical", "radial"
  bool raycastTarget = true;

  float Opacity() const { return color.a; }
  void SetOpacity(float a) { color.a = a; }

  float Alpha() const override { return color.a; }
  void SetAlpha(float a) override { color.a = a; }
  const Object& FadeOwner() const override { return *this; }
};

}  // namespace wob
