/*
 * Computes where an object lies on the canvas by walking up its parents and composing origin,
 * scale, size and pivot level by level. FrameOf does the recursion, RectOf turns the resulting
 * frame into a rectangle, and ScaleOf keeps just its scale. Nothing is cached, so each query
 * reflects the current transforms.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/render/Vec2Field.h"
#include "platform/ui/Canvas.h"

namespace wob {
namespace {

// An element's own frame: canvas point = origin + scale * p, p measured from its pivot.
struct Frame {
  Vec2 origin, scale{1, 1}, size, pivot;
};

Vec2 Mul(Vec2 a, Vec2 b) {
  return {a.x * b.x, a.y * b.y};
}
Vec2 Add(Vec2 a, Vec2 b) {
  return {a.x + b.x, a.y + b.y};
}
Vec2 Lerp(Vec2 a, Vec2 b, Vec2 t) {
  return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

Frame FrameOf(const GameObject& o, Vec2 canvasSize, int depth) {
  const GameObject* parent = o.Parent();
  // The walk ends at the nearest Canvas, at a root or beyond 64 levels; that object then counts as
  // the whole canvas, with its pivot at the bottom left.
  if (!parent || o.GetComponent<Canvas>() || depth > 64) {
    return {{0, 0}, {1, 1}, canvasSize, {0, 0}};
  }
  Frame p = FrameOf(*parent, canvasSize, depth + 1);
  // A plain object inside a canvas stretches over its parent.
  Vec2 anchorMin{0, 0}, anchorMax{1, 1}, pivot{0.5f, 0.5f}, size{0, 0};
  if (auto* r = o.GetComponent<RectTransform>()) {
    anchorMin = r->anchorMin;
    anchorMax = r->anchorMax;
    pivot = r->pivot;
    size = r->size;
  }
  // The parent's bottom left corner measured from its pivot, because `at` is a point in the
  // parent's pivot-based frame.
  Vec2 parentMin{-p.pivot.x * p.size.x, -p.pivot.y * p.size.y};
  Vec2 reference = Add(parentMin, Mul(Lerp(anchorMin, anchorMax, pivot), p.size));
  Vec3 lp = o.transform().LocalPosition();
  Vec2 at = Add(reference, {lp.x, lp.y});
  Vec3 ls = o.transform().LocalScale();
  Frame f;
  f.origin = Add(p.origin, Mul(p.scale, at));
  f.scale = Mul(p.scale, {ls.x, ls.y});
  // Local scale is left out here and carried in f.scale instead. In a parent 1080 wide, anchors 0
  // to 1 with size.x = -40 give a width of 1040.
  f.size = Add(Mul({anchorMax.x - anchorMin.x, anchorMax.y - anchorMin.y}, p.size), size);
  f.pivot = pivot;
  return f;
}

}  // namespace

Rect RectTransform::RectOf(const GameObject& object, Vec2 canvasSize) {
  Frame f = FrameOf(object, canvasSize, 0);
  Vec2 lo{-f.pivot.x * f.size.x, -f.pivot.y * f.size.y};
  Vec2 hi{(1 - f.pivot.x) * f.size.x, (1 - f.pivot.y) * f.size.y};
  Vec2 a = Add(f.origin, Mul(f.scale, lo)), b = Add(f.origin, Mul(f.scale, hi));
  // A negative scale swaps the two corners; the minimum and the absolute difference keep width and
  // height from going negative.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Vec2 RectTransform::ScaleOf(const GameObject& object) {
  return FrameOf(object, {Canvas::kReferenceWidth, Canvas::kReferenceHeight}, 0).scale;
}

Rect RectTransform::CanvasRect(Vec2 canvasSize) const {
  return RectOf(gameObject(), canvasSize);
}

Rect RectTransform::CanvasRect() const {
  return CanvasRect({Canvas::kReferenceWidth, Canvas::kReferenceHeight});
}

WOB_REGISTER(RectTransform, t) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("size", &RectTransform::size);
}

}  // namespace wob
