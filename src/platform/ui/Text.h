#pragma once

#include <string>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Fadable.h"

namespace wob {

// A text label on the canvas inside its object's RectTransform; lines split at '\n'.
class Text : public Component, public Fadable {
 public:
  std::string text;
  float fontSize = 64;  // canvas units
  Color color;
  std::string alignment = "center";  // "left", "center", "right"
  bool outline = true;               // a dark edge keeps labels readable on any sky

  const std::string& Label() const { return text; }
  void SetLabel(std::string label) { text = std::move(label); }

  float Alpha() const override { return color.a; }
  void SetAlpha(float a) override { color.a = a; }
  const Object& FadeOwner() const override { return *this; }
};

}  // namespace wob
