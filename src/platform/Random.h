#pragma once

#include <cstdint>

namespace wob {

// The game's one seedable generator (PCG32), the same sequence on every platform.
class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  uint32_t NextU32();
  // Uniform in [min, max], both ends included; min when max < min.
  float Range(float min, float max);
  // Uniform in [min, max), the upper end excluded; min when max <= min.
  int Range(int min, int max);
  // Uniform in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

}  // namespace wob
