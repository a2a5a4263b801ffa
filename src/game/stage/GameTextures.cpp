/*
 * Paints the candy stripes and the faces in code and registers a painter for each name during
 * static initialisation. A face gathers one coverage value, ink, which each shape raises with max,
 * so overlapping shapes merge instead of adding up. The ink ends up as the pixel's alpha, and the
 * colour is mixed last.
 */
#include "game/stage/GameTextures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "maths/Maths.h"
#include "platform/render/TexturePainters.h"

namespace wob {
namespace {

using namespace paint;

// A face on a transparent square: two eyes and a mouth, drawn with distance fields.
Picture Face(std::string_view kind) {
  return Paint(256, [kind](float u, float v, float out[4]) {
    float x = u - 0.5f, y = 0.5f - v;  // y up
    float ink = 0;
    // d is negative inside the disc. Ink falls from 1 to 0 over 0.012 of the width, about 3 of 256
    // pixels, which softens the edge.
    auto disc = [&](float cx, float cy, float r) {
      float d = math::Hypot(x - cx, y - cy) - r;
      ink = std::max(ink, 1 - Smooth(-0.006f, 0.006f, d));
    };
    // Angles run from -pi to pi with y up, so one arc can't cross the left side. A range of -pi +
    // 0.55 to -0.55 gives the bottom of the circle, a smile.
    auto arc = [&](float cx, float cy, float r, float w, float from, float to) {
      float a = math::Atan2(y - cy, x - cx);
      if (a < from || a > to) return;
      float d = std::fabs(math::Hypot(x - cx, y - cy) - r) - w;
      ink = std::max(ink, 1 - Smooth(-0.006f, 0.006f, d));
    };
    auto cross = [&](float cx, float cy, float s, float w) {
      float dx = x - cx, dy = y - cy;
      float d1 = std::fabs(dx - dy) / std::sqrt(2.0f) - w,
            d2 = std::fabs(dx + dy) / std::sqrt(2.0f) - w;
      if (std::fabs(dx) < s && std::fabs(dy) < s)
        ink = std::max(ink, 1 - Smooth(-0.006f, 0.006f, std::min(d1, d2)));
    };
    if (kind == "face_dizzy") {
      cross(-0.15f, 0.08f, 0.07f, 0.018f);
      cross(0.15f, 0.08f, 0.07f, 0.018f);
      arc(0, -0.2f, 0.09f, 0.02f, 0.2f, kPi - 0.2f);
    } else if (kind == "face_angry") {
      disc(-0.15f, 0.06f, 0.045f);
      disc(0.15f, 0.06f, 0.045f);
      // Slanted brows.
      for (float s : {-1.0f, 1.0f}) {
        float dx = x - s * 0.15f, dy = y - 0.17f;
        float along = dx * 0.94f - s * dy * 0.34f, across = s * dx * 0.34f + dy * 0.94f;
        if (std::fabs(along) < 0.08f)
          ink = std::max(ink, 1 - Smooth(-0.006f, 0.006f, std::fabs(across) - 0.018f));
      }
      arc(0, -0.28f, 0.1f, 0.02f, 0.4f, kPi - 0.4f);
    } else if (kind == "face_open") {
      disc(-0.15f, 0.08f, 0.05f);
      disc(0.15f, 0.08f, 0.05f);
      disc(0, -0.14f, 0.075f);
    } else {
      disc(-0.15f, 0.08f, 0.05f);
      disc(0.15f, 0.08f, 0.05f);
      arc(0, -0.02f, 0.16f, 0.022f, -kPi + 0.55f, -0.55f);
    }
    // White glints keep the eyes alive.
    float glint = 0;
    if (kind != "face_dizzy") {
      for (float s : {-1.0f, 1.0f}) {
        float d = math::Hypot(x - s * 0.15f - 0.016f, y - 0.1f) - 0.014f;
        glint = std::max(glint, 1 - Smooth(-0.004f, 0.004f, d));
      }
    }
    // The factor ink keeps a glint inside its eye: in face_angry its centre lies 0.043 from the
    // centre of an eye of radius 0.045.
    Rgb c = Mix({0.08f, 0.06f, 0.1f}, {1, 1, 1}, glint * ink);
    Set(out, c, ink);
  });
}

Picture Candy() {
  return Paint(128, [](float u, float v, float out[4]) {
    // Adding 1 to u or v adds 4 pi, two whole turns of the sine, so the stripes join up when the
    // texture repeats.
    float s = Smooth(0.45f, 0.55f, 0.5f + 0.5f * math::Sin((u + v) * 4 * kPi));
    Set(out, Mix({1, 1, 1}, {1, 0.45f, 0.6f}, s));
  });
}

}  // namespace

const std::vector<std::string>& GameTextureNames() {
  static const std::vector<std::string> names = {"candy", "face_smile", "face_open", "face_dizzy",
                                                 "face_angry"};
  return names;
}

namespace {

const bool registered = [] {
  RegisterTexturePainter("candy", Candy);
  for (const std::string& name : GameTextureNames()) {
    // The lambda owns a copy of the name, which keeps Face's string view valid. A new face name
    // also needs its branch in Face, or it draws the smile.
    if (name.rfind("face_", 0) == 0) RegisterTexturePainter(name, [name] { return Face(name); });
  }
  return true;
}();

}  // namespace
}  // namespace wob
