#pragma once

#include "platform/Component.h"
#include "platform/Mesh.h"

namespace wob {

// A rectangle on the canvas, in canvas units, origin bottom left. Half-open, so an element
// scaled to nothing contains no point at all.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(float px, float py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
};

// Places a screen element inside its parent's rectangle (the canvas for a top element).
// The anchor rectangle is anchorMin..anchorMax of the parent (equal anchors: a point) grown
// by `size`; the element's pivot sits at the anchors' pivot-weighted point moved by the
// object's local position (x, y in canvas units). The object's local scale scales the element
// about its pivot, so scale tweens work on screen elements as on any object.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size{100, 100};

  // Where the element is drawn on a canvas of the given size, scale included.
  Rect CanvasRect(Vec2 canvasSize) const;
  // The same for the 1080 x 1920 reference canvas.
  Rect CanvasRect() const;
  // For any object under a canvas; one without a RectTransform stretches over its parent.
  static Rect RectOf(const GameObject& object, Vec2 canvasSize);
  // How much the element is scaled on the canvas: its local scale times its ancestors' up to
  // the canvas (x, y; may be zero or negative). Text and corner radii follow it.
  static Vec2 ScaleOf(const GameObject& object);
};

}  // namespace wob
