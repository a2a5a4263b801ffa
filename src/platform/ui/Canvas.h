#pragma once

#include "platform/Component.h"
#include "platform/Mesh.h"

namespace wob {

// The root of a screen overlay laid out on a 1080 x 1920 reference canvas (origin bottom
// left). The window shows the canvas scaled by a blend of its width and height ratios; on a
// window of another shape the canvas grows along the free axis, so anchors keep their edges.
// Children with a RectTransform are placed on it; canvases draw in sortingOrder.
class Canvas : public Component {
 public:
  static constexpr float kReferenceWidth = 1080;
  static constexpr float kReferenceHeight = 1920;

  int sortingOrder = 0;
  // 0 match the reference width, 1 the height, between: a log blend of both.
  float matchWidthOrHeight = 0.5f;

  // Window pixels per canvas unit for a window of this many pixels.
  static float ScaleFor(float windowWidth, float windowHeight, float match = 0.5f);
  // The canvas size, in canvas units, that fills such a window.
  static Vec2 SizeFor(float windowWidth, float windowHeight, float match = 0.5f);
};

}  // namespace wob
