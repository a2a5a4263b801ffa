/*
 * Steps a 64-bit linear state and scrambles it into 32-bit outputs, from which both Range
 * overloads draw, so equal seeds and equal call orders give equal values.
 */
#include "platform/Random.h"

namespace wob {

void Random::Seed(uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the state to pass through all 2^64 values before repeating.
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += seed;
  NextU32();
}

uint32_t Random::NextU32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  // With rot 0 the left shift would be by 32, which is undefined; the mask makes it 0.
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

float Random::Range(float min, float max) {
  if (max < min) return min;
  // 24 random bits over 2^24 - 1 steps reach both ends exactly.
  float u = static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);
  float v = min + (max - min) * u;
  return v > max ? max : v;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first, since max - min can overflow an int.
  auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection keeps every value equally likely.
  uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t r;
  // With a span of 6, 2^32 leaves a remainder of 4, so the four highest draws are thrown away and
  // drawn again.
  do {
    r = NextU32();
  } while (r >= limit);
  return static_cast<int>(min + static_cast<int64_t>(r % span));
}

}  // namespace wob
