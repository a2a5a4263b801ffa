#include "platform/ui/AdLayout.h"

#include <algorithm>

namespace wob {
namespace {

// A phone is about 360 points wide, and the reference canvas 1080 units.
constexpr float kUnitsPerPoint = 3;
constexpr float kBannerW = 320 * kUnitsPerPoint, kBannerH = 50 * kUnitsPerPoint;
constexpr float kCloseSize = 150, kCloseMargin = 40;

}  // namespace

Rect AdLayout::FullScreen(Vec2 canvas) {
  return {0, 0, canvas.x, canvas.y};
}

Rect AdLayout::CloseControl(Vec2 canvas) {
  return {canvas.x - kCloseMargin - kCloseSize, canvas.y - kCloseMargin - kCloseSize, kCloseSize,
          kCloseSize};
}

Rect AdLayout::BannerStrip(BannerPosition position, Vec2 canvas) {
  float h = std::min(kBannerH, canvas.y);
  float y = 0;
  if (position == BannerPosition::TopCenter) y = canvas.y - h;
  if (position == BannerPosition::Centered) y = (canvas.y - h) / 2;
  return {0, y, canvas.x, h};
}

Rect AdLayout::Banner(BannerPosition position, Vec2 canvas) {
  Rect strip = BannerStrip(position, canvas);
  float w = std::min(kBannerW, canvas.x);
  return {(canvas.x - w) / 2, strip.y, w, strip.height};
}

AdLayout::Target AdLayout::At(const AdScreenState& s, float x, float y, Vec2 canvas) {
  if (s.showing) {
    if (s.closeVisible && CloseControl(canvas).Contains(x, y)) return Target::Close;
    return Target::Ad;
  }
  if (s.bannerShown) {
    if (Banner(s.bannerPosition, canvas).Contains(x, y)) return Target::Banner;
    // A strip of a seen colour is part of the banner's view and keeps the finger too.
    if (s.bannerBackground.a > 0.01f && BannerStrip(s.bannerPosition, canvas).Contains(x, y))
      return Target::BannerBackground;
  }
  return Target::None;
}

}  // namespace wob
