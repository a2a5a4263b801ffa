#pragma once

#include "platform/Mesh.h"
#include "platform/sdk/AdScreen.h"
#include "platform/ui/RectTransform.h"

namespace wob {

// Where the ad SDK's own screens sit on the canvas (canvas units, origin bottom left), shared
// by the renderer that draws them and the input that sends them their taps. A full-screen ad
// covers everything, its close control in the top right corner; the banner is a 320 x 50
// point ad centred at its position on a strip of its background colour across the screen.
class AdLayout {
 public:
  // Ad: the full-screen ad itself; BannerBackground: the strip round the banner's ad, which
  // keeps the finger from the game but is no tap on the ad.
  enum class Target { None, Close, Ad, Banner, BannerBackground };

  static Rect FullScreen(Vec2 canvas);
  static Rect CloseControl(Vec2 canvas);
  static Rect Banner(BannerPosition position, Vec2 canvas);
  static Rect BannerStrip(BannerPosition position, Vec2 canvas);

  // What a finger at (x, y) lands on. A full-screen ad takes every point (the close control
  // only while it shows); a shown banner takes its ad, and its strip when the strip is seen.
  static Target At(const AdScreenState& state, float x, float y, Vec2 canvas);
};

}  // namespace wob
