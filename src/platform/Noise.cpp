#include "platform/Noise.h"

#define STB_PERLIN_IMPLEMENTATION
#include <stb_perlin.h>

namespace wob {

float PerlinNoise(float x, float y) {
  // The z = 0 slice of stb's 3D noise is plain 2D noise in about [-1, 1].
  return 0.5f + 0.5f * stb_perlin_noise3(x, y, 0.0f, 0, 0, 0);
}

}  // namespace wob
