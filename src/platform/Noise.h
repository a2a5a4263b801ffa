#pragma once

namespace wob {

// Smooth 2D gradient (Perlin) noise in about [0, 1]; 0.5 on every integer lattice point.
// Deterministic: the same point always gives the same value.
float PerlinNoise(float x, float y);

}  // namespace wob
