/*
 * Turns a window's pixel size into the canvas scale and canvas size, treating a window with no
 * area as the reference one.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "maths/Maths.h"
#include "platform/ComponentRegistry.h"

namespace wob {

float Canvas::ScaleFor(float windowWidth, float windowHeight, float match) {
  if (windowWidth <= 0 || windowHeight <= 0) return 1;
  match = std::clamp(match, 0.0f, 1.0f);
  float lw = math::Log2(windowWidth / kReferenceWidth);
  float lh = math::Log2(windowHeight / kReferenceHeight);
  // Blending logarithms lets opposite ratios cancel: a 2160 x 960 window at match 0.5 has lw 1 and
  // lh -1, so the scale is 1.
  return math::Exp2(lw + (lh - lw) * match);
}

Vec2 Canvas::SizeFor(float windowWidth, float windowHeight, float match) {
  if (windowWidth <= 0 || windowHeight <= 0) return {kReferenceWidth, kReferenceHeight};
  float s = ScaleFor(windowWidth, windowHeight, match);
  return {windowWidth / s, windowHeight / s};
}

WOB_REGISTER(Canvas, t) {
  t.Field("sortingOrder", &Canvas::sortingOrder)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

}  // namespace wob
