#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace wob {

// An RGBA8 picture in memory, rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// Tools for textures drawn by code, shared by the engine's patterns and a game's own.
namespace paint {

constexpr float kPi = 3.14159265358979f;

struct Rgb {
  float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t);
float Smooth(float e0, float e1, float x);
// A hash of a cell to 0..1.
float Hash01(int x, int y, uint32_t seed);
// Fractal value noise over a unit square (u, v in 0..1), tileable: `base` cells across at the
// first of `octaves` octaves.
float Fbm(float u, float v, int base, int octaves, uint32_t seed);

// A square picture of `size` pixels, each coloured by `shader` at its centre's u, v (0..1,
// v down) into out[4] (RGBA, 0..1, white and opaque unless written).
using Shader = std::function<void(float u, float v, float out[4])>;
Picture Paint(int size, const Shader& shader);
void Set(float out[4], Rgb c, float a = 1);

}  // namespace paint
}  // namespace wob
