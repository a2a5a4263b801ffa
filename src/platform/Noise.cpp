#include "platform/Noise.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "platform/Random.h"

namespace wob {
namespace {

// A fixed shuffle of 0..255, doubled so corner hashes never wrap. Our own generator makes it,
// so every platform gets the same ground.
const std::array<uint8_t, 512>& Permutation() {
  static const std::array<uint8_t, 512> table = [] {
    std::array<uint8_t, 512> p{};
    for (int i = 0; i < 256; ++i) p[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    Random random(0x5eed);
    for (int i = 255; i > 0; --i) {
      auto j = static_cast<size_t>(random.Range(0, i + 1));
      std::swap(p[static_cast<size_t>(i)], p[j]);
    }
    for (size_t i = 0; i < 256; ++i) p[i + 256] = p[i];
    return p;
  }();
  return table;
}

float Fade(float t) {
  return t * t * t * (t * (t * 6 - 15) + 10);
}

// Eight gradients, the diagonals and the axes, read from tables: a switch on a random hash
// would mispredict on almost every corner.
inline float Grad(uint8_t hash, float x, float y) {
  static constexpr float kGx[8] = {1, -1, 1, -1, 1, -1, 0, 0};
  static constexpr float kGy[8] = {1, 1, -1, -1, 0, 0, 1, -1};
  return kGx[hash & 7] * x + kGy[hash & 7] * y;
}

inline float Lerp(float a, float b, float t) {
  return a + t * (b - a);
}

}  // namespace

float PerlinNoise(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
  const std::array<uint8_t, 512>& p = Permutation();
  float fx = std::floor(x), fy = std::floor(y);
  x -= fx;
  y -= fy;
  // The lattice repeats every 256 cells; points too far for an integer wrap as floats first.
  constexpr float kFar = 1e15f;
  if (std::fabs(fx) > kFar) fx -= 256 * std::floor(fx / 256);
  if (std::fabs(fy) > kFar) fy -= 256 * std::floor(fy / 256);
  auto ix = static_cast<size_t>(static_cast<int64_t>(fx) & 255);
  auto iy = static_cast<size_t>(static_cast<int64_t>(fy) & 255);
  size_t a = p[ix] + iy, b = p[ix + 1] + iy;
  float u = Fade(x), v = Fade(y);
  float bottom = Lerp(Grad(p[a], x, y), Grad(p[b], x - 1, y), u);
  float top = Lerp(Grad(p[a + 1], x, y - 1), Grad(p[b + 1], x - 1, y - 1), u);
  // Plain 2D gradient noise spans about [-1, 1]; map it onto [0, 1].
  return 0.5f + 0.5f * Lerp(bottom, top, v);
}

}  // namespace wob
