#include "maths/Kernels.h"
#include "maths/Maths.h"

namespace wob::math {
namespace {

using namespace kernel;

// The first 224 bits of 2/pi after the binary point, behind a word of zeros for the integer
// part, so a window may start a little before the point.
constexpr uint32_t kTwoOverPiBits[] = {0x00000000, 0xA2F9836E, 0x4E441529, 0xFC2757D1,
                                       0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB};

// Reduction for |x| < 2^19: pi/2 in two parts, the first short enough that k times it is exact.
constexpr float kShortReductionLimit = 0x1p19f;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kHalfPiHigh = 0x1.921fb54400000p+0;
constexpr double kHalfPiLow = 0x1.0b4611a626331p-34;

struct Reduced {
  double r;       // in [-pi/4, pi/4], give or take an ulp
  unsigned quad;  // x = r + quad * pi/2 (mod 2 pi)
};

// Large arguments: x = m * 2^s with m a 24-bit integer, and x * 2/pi mod 4 takes only the
// 96 bits of 2/pi from 2^(1-s) down (the earlier ones give multiples of 4), so the whole
// product is integer arithmetic and exact up to its last 70 bits.
[[gnu::noinline]] Reduced ReduceLarge(uint32_t absBits) {
  uint64_t m = (absBits & 0x7fffffu) | 0x800000u;
  int s = static_cast<int>(absBits >> 23) - 150;
  int first = s + 30;  // bit index of 2^(1-s) in the table
  int word = first >> 5, shift = first & 31;
  uint32_t w[3];
  for (int i = 0; i < 3; ++i) {
    uint64_t pair =
        (static_cast<uint64_t>(kTwoOverPiBits[word + i]) << 32) | kTwoOverPiBits[word + i + 1];
    w[i] = static_cast<uint32_t>(pair >> (32 - shift));
  }
  uint64_t p2 = m * w[2];
  uint64_t p1 = m * w[1] + (p2 >> 32);
  uint64_t p0 = m * w[0] + (p1 >> 32);
  // The low 96 bits are x * 2/pi mod 4 with the binary point after the top two.
  unsigned quad = static_cast<unsigned>((p0 >> 30) & 3);
  uint64_t fraction =
      ((p0 & 0x3fffffffu) << 34) | ((p1 & 0xffffffffu) << 2) | ((p2 & 0xffffffffu) >> 30);
  // A fraction past one half rounds up to the next quadrant, leaving a negative remainder.
  if (fraction >> 63) ++quad;
  constexpr double kHalfPiOver2To64 = 0x1.921fb54442d18p-64;
  return {static_cast<double>(static_cast<int64_t>(fraction)) * kHalfPiOver2To64, quad & 3};
}

// The reduction of |x| for a finite x, and whether it was one (an infinity or a NaN has none).
// One comparison decides in the common case, so the checks for the rare ones come after it.
struct Reduction {
  Reduced t;
  bool finite;
};
inline Reduction Reduce(float x) {
  uint32_t absBits = AbsBits(x);
  if (absBits >= Bits(kShortReductionLimit)) {
    if (absBits >= 0x7f800000u) return {{0, 0}, false};
    return {ReduceLarge(absBits), true};
  }
  // Below pi/4 k is 0 and r is |x| exactly.
  float a = BitCast<float>(absBits);
  double k = RoundToInt(a * kTwoOverPi);
  double r = (a - k * kHalfPiHigh) - k * kHalfPiLow;
  return {{r, static_cast<unsigned>(static_cast<int>(k)) & 3}, true};
}

// sin(|x|) shifted by `turn` quarter turns, negated when `negative` is 1, as a (1 + z P(z))
// with a = +-r or +-1: the factor comes from a blend (r*1 + 0 or r*0 + 1, both exact, with
// the sign in it) rather than a branch, which random angles mispredict. A product, not a sum,
// so that sin(-0) stays -0.
float SinTurned(const Reduced& t, unsigned turn, uint32_t negative) {
  static constexpr double kBlend[8][2] = {{1, 0},     {-1, -0.0}, {0, 1},     {-0.0, -1},
                                          {-1, -0.0}, {1, 0},     {-0.0, -1}, {0, 1}};
  unsigned quad = (t.quad + turn) & 3;
  const double* blend = kBlend[quad * 2 + negative];
  double a = t.r * blend[0] + blend[1];
  double z = t.r * t.r;
  const double* c = kSinCosPolys[quad & 1].c;
  double z2 = z * z;
  double q = (c[0] + c[1] * z) + z2 * ((c[2] + c[3] * z) + z2 * c[4]);
  return static_cast<float>(a * (1 + z * q));
}

}  // namespace

float Sin(float x) {
  Reduction t = Reduce(x);
  return t.finite ? SinTurned(t.t, 0, SignBit(x)) : kNaN;
}

float Cos(float x) {
  Reduction t = Reduce(x);
  return t.finite ? SinTurned(t.t, 1, 0) : kNaN;
}

void SinCos(float x, float& sine, float& cosine) {
  Reduction t = Reduce(x);
  sine = t.finite ? SinTurned(t.t, 0, SignBit(x)) : kNaN;
  cosine = t.finite ? SinTurned(t.t, 1, 0) : kNaN;
}

float Tan(float x) {
  Reduction red = Reduce(x);
  if (!red.finite) return kNaN;
  const Reduced& t = red.t;
  double z = t.r * t.r;
  double s = SinCosKernel(t.r, z, kSinPoly), c = SinCosKernel(1, z, kCosPoly);
  // tan has period pi: odd quadrants give -cot.
  float f = static_cast<float>((t.quad & 1) ? -c / s : s / c);
  return FlipSign(f, SignBit(x));
}

}  // namespace wob::math
