/*
 * Draws square pictures from a function of u and v, and supplies the noise and blending such
 * functions use. Paint calls the function once per pixel and packs its floats into bytes. Fbm sums
 * octaves of Noise, which blends hashed cell corners; with no state kept, the same arguments give
 * the same picture.
 */
#include "platform/render/Painting.h"

#include <algorithm>
#include <cmath>

namespace wob::paint {
namespace {

uint32_t Hash(int x, int y, uint32_t seed) {
  // Unsigned arithmetic wraps on overflow by definition, so large or negative cells are fine.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Value noise that wraps every `period` cells, so textures tile.
float Noise(float x, float y, int period, uint32_t seed) {
  // Floor, not a plain cast, keeps fx and fy in 0..1 for negative input as well.
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto at = [&](int i, int j) {
    // The second modulo mends negative remainders: with period 4, cell -1 gives -1, then 3, the
    // same corner as cell 3.
    return Hash01(((i % period) + period) % period, ((j % period) + period) % period, seed);
  };
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

}  // namespace

Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float Smooth(float e0, float e1, float x) {
  // Needs e0 and e1 to differ. From 0 to 4, x = 1 gives t = 0.25 and a result of 0.15625.
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

float Hash01(int x, int y, uint32_t seed) {
  return static_cast<float>(Hash(x, y, seed) & 0xffffff) / 16777215.0f;
}

// Needs base and octaves of at least 1, or a modulo or the final division is by zero. Three
// octaves weigh 0.5, 0.25 and 0.125; dividing by their sum, 0.875, brings the result back to 0..1.
float Fbm(float u, float v, int base, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  int period = base;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * Noise(u * static_cast<float>(period), v * static_cast<float>(period), period,
                       seed + static_cast<uint32_t>(o));
    norm += amp;
    amp *= 0.5f;
    period *= 2;
  }
  return sum / norm;
}

Picture Paint(int size, const Shader& f) {
  Picture p;
  p.width = p.height = size;
  p.rgba.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float c[4] = {1, 1, 1, 1};
      f((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
        (static_cast<float>(y) + 0.5f) / static_cast<float>(size), c);
      size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
      for (int k = 0; k < 4; ++k)
        p.rgba[i + static_cast<size_t>(k)] =
            static_cast<uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255 + 0.5f);
    }
  }
  return p;
}

void Set(float out[4], Rgb c, float a) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = a;
}

}  // namespace wob::paint
