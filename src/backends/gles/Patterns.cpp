/*
 * Paints surface textures and particle sprites from formulas over texture coordinates.
 * GeneratePattern picks a branch by name and hands Paint a size and a function that turns (u, v)
 * into one texel. ParticleAtlas runs its own pixel loop and shapes each sprite by opacity alone.
 * ParticleSpriteIndex gives a sprite's cell in that atlas, so its numbers and the atlas's switch
 * have to change together.
 */
#include "backends/gles/Patterns.h"
#include "maths/Maths.h"

#include <algorithm>
#include <cmath>

namespace wob::gles {

using namespace paint;

// Each name has a branch in GeneratePattern, though in another order; a new pattern needs both.
// The list is built on the first call.
const std::vector<std::string>& PatternNames() {
  static const std::vector<std::string> names = {
      "white", "checker", "grid", "stripes", "dots",  "noise", "snow", "ice",
      "water", "magma",   "wood", "brick",   "grass", "sand",  "rock", "clouds"};
  return names;
}

Picture GeneratePattern(std::string_view name) {
  if (name == "white") return Paint(4, [](float, float, float out[4]) { Set(out, {1, 1, 1}); });
  if (name == "checker") {
    return Paint(128, [](float u, float v, float out[4]) {
      // Four squares to a tile: (0.75, 0.25) gives 1 + 0, odd, so grey.
      bool odd = (static_cast<int>(u * 2) + static_cast<int>(v * 2)) % 2;
      Set(out, odd ? Rgb{0.78f, 0.78f, 0.8f} : Rgb{1, 1, 1});
    });
  }
  if (name == "grid") {  // a tile with a soft bevelled edge, the usual look of toy stages
    return Paint(256, [](float u, float v, float out[4]) {
      float e = std::min({u, v, 1 - u, 1 - v});
      float line = 1 - Smooth(0.0f, 0.03f, e);
      float n = Fbm(u, v, 4, 3, 7) * 0.06f;
      Set(out, Mix({1 - n, 1 - n, 1 - n}, {0.72f, 0.74f, 0.78f}, line));
    });
  }
  if (name == "stripes") {
    return Paint(128, [](float u, float, float out[4]) {
      // Two whole waves across u, so the stripes meet where the tile repeats.
      float s = Smooth(0.45f, 0.55f, 0.5f + 0.5f * math::Sin(u * 4 * kPi));
      Set(out, Mix({1, 1, 1}, {0.75f, 0.75f, 0.78f}, s));
    });
  }
  if (name == "dots") {
    return Paint(128, [](float u, float v, float out[4]) {
      float fu = std::fmod(u * 4, 1.0f) - 0.5f, fv = std::fmod(v * 4, 1.0f) - 0.5f;
      float d = math::Hypot(fu, fv);
      Set(out, Mix({1, 1, 1}, {0.75f, 0.77f, 0.82f}, 1 - Smooth(0.2f, 0.24f, d)));
    });
  }
  if (name == "clouds") {
    // Puffs with clear sky between them: the sky shader cuts the cover out of this.
    return Paint(256, [](float u, float v, float out[4]) {
      float n = Fbm(u, v, 3, 5, 29);
      Set(out, {n, n, n});
    });
  }
  if (name == "noise") {
    return Paint(256, [](float u, float v, float out[4]) {
      float n = Fbm(u, v, 4, 5, 11);
      Set(out, {0.6f + 0.4f * n, 0.6f + 0.4f * n, 0.6f + 0.4f * n});
    });
  }
  if (name == "snow") {
    return Paint(256, [](float u, float v, float out[4]) {
      float n = Fbm(u, v, 4, 5, 21);
      float sparkle =
          Hash01(static_cast<int>(u * 256), static_cast<int>(v * 256), 5) > 0.992f ? 0.08f : 0;
      Set(out, Mix({0.84f, 0.89f, 0.97f}, {1, 1, 1}, n + sparkle));
    });
  }
  if (name == "ice") {
    return Paint(256, [](float u, float v, float out[4]) {
      float n = Fbm(u, v, 3, 5, 31);
      // Cracks follow the line where the noise crosses 0.5 and fade out 0.02 to either side of it.
      float crack = 1 - Smooth(0.0f, 0.02f, std::fabs(n - 0.5f));
      float streak = 0.5f + 0.5f * math::Sin((u + v) * 6 * kPi + n * 4);
      Rgb c = Mix({0.62f, 0.85f, 0.97f}, {0.86f, 0.96f, 1}, streak * 0.6f);
      Set(out, Mix(c, {1, 1, 1}, crack * 0.8f));
    });
  }
  if (name == "water") {
    return Paint(256, [](float u, float v, float out[4]) {
      float w = 0;
      for (int k = 1; k <= 3; ++k) {
        float fk = static_cast<float>(k);
        // Whole numbers of waves in both u and v for each k, so the sum joins up at the tile's
        // edges.
        w += math::Sin((u * fk * 2 + math::Sin(v * 2 * kPi * fk) * 0.15f) * 2 * kPi) / fk;
      }
      float n = Fbm(u, v, 4, 4, 41);
      // With w = 0 and n = 0.5 this is 0.5, under the threshold: plain blue. With w = 1 it is 0.8,
      // past the upper bound: full highlight.
      float caustic = Smooth(0.55f, 0.75f, 0.5f + 0.3f * w + 0.3f * (n - 0.5f));
      Set(out, Mix({0.12f, 0.5f, 0.85f}, {0.7f, 0.93f, 1}, caustic * 0.7f), 0.85f);
    });
  }
  if (name == "magma") {
    return Paint(256, [](float u, float v, float out[4]) {
      float n = Fbm(u, v, 4, 5, 51);
      float vein = 1 - Smooth(0.0f, 0.08f, std::fabs(n - 0.5f));
      Rgb crust = Mix({0.18f, 0.04f, 0.03f}, {0.4f, 0.08f, 0.02f}, n);
      Set(out, Mix(crust, {1, 0.72f, 0.15f}, vein));
    });
  }
  if (name == "wood") {
    return Paint(256, [](float u, float v, float out[4]) {
      float n = Fbm(u, v, 2, 4, 61);
      float ring = 0.5f + 0.5f * math::Sin((u * 8 + n * 1.5f) * 2 * kPi);
      Set(out, Mix({0.55f, 0.34f, 0.18f}, {0.74f, 0.52f, 0.3f}, ring));
    });
  }
  if (name == "brick") {
    return Paint(256, [](float u, float v, float out[4]) {
      float row = std::floor(v * 8);
      // Odd rows move by half a brick, 0.125 of a brick 0.25 wide.
      float shift = std::fmod(row, 2.0f) * 0.125f;
      float bu = std::fmod(u + shift, 0.25f) / 0.25f, bv = std::fmod(v * 8, 1.0f);
      // Distances are fractions of a brick, which is twice as wide as tall, so upright joints come
      // out twice as thick as level ones.
      float mortar = 1 - Smooth(0.0f, 0.06f, std::min({bu, 1 - bu, bv, 1 - bv}) * 2);
      float n = Hash01(static_cast<int>((u + shift) * 4), static_cast<int>(row), 71) * 0.15f;
      Set(out, Mix({0.72f - n, 0.33f - n * 0.5f, 0.25f}, {0.86f, 0.84f, 0.8f}, mortar));
    });
  }
  if (name == "grass") {
    return Paint(256, [](float u, float v, float out[4]) {
      float n = Fbm(u, v, 8, 4, 81);
      Set(out, Mix({0.32f, 0.62f, 0.22f}, {0.52f, 0.8f, 0.3f}, n));
    });
  }
  if (name == "sand") {
    return Paint(256, [](float u, float v, float out[4]) {
      float n = Fbm(u, v, 8, 4, 91);
      float ripple = 0.5f + 0.5f * math::Sin((v * 6 + n * 0.6f) * 2 * kPi);
      Set(out, Mix({0.9f, 0.8f, 0.58f}, {0.98f, 0.9f, 0.7f}, ripple * 0.5f + n * 0.5f));
    });
  }
  if (name == "rock") {
    return Paint(256, [](float u, float v, float out[4]) {
      float n = Fbm(u, v, 4, 6, 101);
      Set(out, Mix({0.42f, 0.4f, 0.42f}, {0.7f, 0.68f, 0.66f}, n));
    });
  }
  // An unknown name gives a default Picture, not an error.
  return {};
}

int ParticleSpriteIndex(std::string_view sprite) {
  if (sprite == "smoke") return 1;
  if (sprite == "spark") return 2;
  if (sprite == "star") return 3;
  if (sprite == "drop") return 4;
  // Other names, the empty one included, get the round glow of cell 0.
  return 0;
}

Picture ParticleAtlas(int cell) {
  Picture p;
  p.width = cell * kParticleSprites;
  p.height = cell;
  // All white and opaque; the loop below overwrites only the alpha bytes.
  p.rgba.assign(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4, 255);
  for (int k = 0; k < kParticleSprites; ++k) {
    for (int y = 0; y < cell; ++y) {
      for (int x = 0; x < cell; ++x) {
        // Pixel centres mapped to -1..1: in a cell of 64, x = 0 gives -0.984 and x = 63 gives
        // 0.984.
        float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(cell) * 2 - 1;
        float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(cell) * 2 - 1;
        float r = math::Hypot(u, v), a = 0;
        switch (k) {
          case 0:
            // In the corners r exceeds 1; without the max, Pow would get a negative base with a
            // fractional exponent.
            a = math::Pow(std::max(0.0f, 1 - r), 1.5f);
            break;
          case 1: {
            float n = Fbm((u + 1) / 2, (v + 1) / 2, 4, 4, 17);
            // Noise moves the rim: n = 0 fades out at r = 0.83, higher n further out. With n = 0.5
            // and r = 0.5 this is 0.44, then 0.70 after the gain.
            a = std::max(0.0f, 1 - r * (1.2f - 0.6f * n)) * (0.6f + 0.4f * n);
            a = std::min(1.0f, a * 1.6f);
            break;
          }
          case 2:
            a = std::max(0.0f, 1 - std::fabs(u) * 6) * std::max(0.0f, 1 - std::fabs(v));
            break;
          case 3: {
            float ang = math::Atan2(v, u);
            // Five points: the rim swings between 0.95 at a tip and 0.15 in a notch.
            float edge = 0.55f + 0.4f * math::Cos(5 * ang);
            a = 1 - Smooth(edge - 0.08f, edge, r);
            break;
          }
          case 4: {
            float vv = v + 0.3f;
            // Above v = -0.3 a round cap of radius 0.65, measured by distance; below it a width
            // that shrinks linearly to nothing at v = 0.95, measured by |u|. Both give 0.65 at the
            // seam.
            float w = vv < 0 ? 0.65f : 0.65f * (1 - vv / 1.25f);
            a = 1 - Smooth(w - 0.08f, w,
                           math::Hypot(u, vv < 0 ? vv : 0) * (vv < 0 ? 1 : 0) +
                               (vv < 0 ? 0 : std::fabs(u)));
            break;
          }
        }
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(p.width) +
                    static_cast<size_t>(k * cell + x)) *
                   4;
        // Clamped first, since converting a float outside the byte's range is undefined.
        p.rgba[i + 3] = static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255);
      }
    }
  }
  return p;
}

}  // namespace wob::gles
