#pragma once

// Shared pieces of the functions in Maths.h: double-precision kernels on reduced ranges and
// the bit helpers they need. Polynomials and tables come from scripts/maths-fit. Polynomials
// are evaluated in pairs (Estrin's scheme) rather than one long chain, for speed.

#include <cstdint>
#include <cstring>
#include <limits>

namespace wob::math::kernel {

// std::bit_cast, which the web build's standard library does not have yet.
template <typename To, typename From>
inline To BitCast(From from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

inline constexpr double kPi = 0x1.921fb54442d18p+1;
inline constexpr double kHalfPi = 0x1.921fb54442d18p+0;
inline constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
inline constexpr double kLn2 = 0x1.62e42fefa39efp-1;
inline constexpr double kLog2E = 0x1.71547652b82fep+0;

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInf = std::numeric_limits<float>::infinity();

inline uint32_t Bits(float x) {
  return BitCast<uint32_t>(x);
}
inline bool SignBit(float x) {
  return (Bits(x) >> 31) != 0;
}
// Magnitude bits: above 0x7f800000 is a NaN, equal is an infinity.
inline uint32_t AbsBits(float x) {
  return Bits(x) & 0x7fffffffu;
}
inline bool IsNaN(float x) {
  return AbsBits(x) > 0x7f800000u;
}
inline bool IsFinite(float x) {
  return AbsBits(x) < 0x7f800000u;
}
// x with its sign flipped when `negative` is 1, without a branch.
inline float FlipSign(float x, uint32_t negative) {
  return BitCast<float>(Bits(x) ^ (negative << 31));
}

// Round to the nearest integer, ties to even, for |x| < 2^51: adding and taking away 1.5*2^52
// leaves no fraction bits under round-to-nearest.
inline double RoundToInt(double x) {
  constexpr double kShifter = 0x1.8p52;
  return (x + kShifter) - kShifter;
}

// One polynomial for sin and cos on |r| <= pi/4 (a little beyond is fine): with z = r*r,
// sin r = r + r z S(z) and cos r = 1 + z C(z), that is a + a z P(z) with a = r or 1.
// Relative errors under 2^-45 and 2^-41.
struct SinCosPoly {
  double c[5];
};
inline constexpr SinCosPoly kSinCosPolys[2] = {
    {{-0x1.5555555555138p-3, 0x1.1111110fc6f8cp-7, -0x1.a019fd7c1bb1bp-13, 0x1.71d9928b49ee8p-19,
      -0x1.aa1d8ddd44d7dp-26}},
    {{-0x1.fffffffffe54cp-2, 0x1.5555555125bd4p-5, -0x1.6c16bab377683p-10, 0x1.a01272dc490ecp-16,
      -0x1.246c211e6edf8p-22}}};
inline constexpr const SinCosPoly& kSinPoly = kSinCosPolys[0];
inline constexpr const SinCosPoly& kCosPoly = kSinCosPolys[1];
inline double SinCosKernel(double a, double z, const SinCosPoly& p) {
  double z2 = z * z;
  double q = (p.c[0] + p.c[1] * z) + z2 * ((p.c[2] + p.c[3] * z) + z2 * p.c[4]);
  return a + a * z * q;
}

// atan(t) for |t| <= tan(pi/8): relative error under 2^-43.
inline double AtanKernel(double t) {
  double z = t * t, z2 = z * z, z4 = z2 * z2;
  double p = ((-0x1.5555555552276p-2 + 0x1.999999873aa57p-3 * z) +
              z2 * (-0x1.2492406477a2bp-3 + 0x1.c719400d5f91ap-4 * z)) +
             z4 * ((-0x1.741331f00259ep-4 + 0x1.3766d721056e0p-4 * z) +
                   z2 * (-0x1.ecedda9549b3cp-5 + 0x1.0c823f8424450p-5 * z));
  return t + t * z * p;
}

// asin(s) for 0 <= s <= 1/2, given z = s*s: relative error under 2^-42.
inline double AsinKernel(double s, double z) {
  double z2 = z * z, z4 = z2 * z2;
  double p =
      ((0x1.555555555ba9ep-3 + 0x1.333333133277ep-4 * z) +
       z2 * (0x1.6db6f5e9d0b98p-5 + 0x1.f1beb9c867b18p-6 * z)) +
      z4 * ((0x1.6f347e4a44c5dp-6 + 0x1.14eefea06d8d9p-6 * z) +
            z2 * (0x1.144d1f0d0554dp-6 + 0x1.17d722d86d4bep-10 * z) + z4 * 0x1.d06eddee004bep-6);
  return s * (1 + z * p);  // the polynomial need not wait for s, often a square root
}

// atan(num/den) for 0 <= num, den finite, not both zero: one division, result in [0, pi/2].
inline double AtanRatio(double num, double den) {
  bool swapped = num > den;
  if (swapped) {
    double t = num;
    num = den;
    den = t;
  }
  // Past tan(pi/8) the angle is pi/4 off the one of (num-den)/(num+den), both exact here.
  constexpr double kTanEighthPi = 0x1.a827999fcef32p-2;
  double a = num > kTanEighthPi * den ? kQuarterPi + AtanKernel((num - den) / (num + den))
                                      : AtanKernel(num / den);
  return swapped ? kHalfPi - a : a;
}

// log2(x) for a positive finite x that is a float: x = 2^k z with z in [0.703125, 1.40625),
// z = c (1 + r) with c from a table of 64 and |r| <= 1/64. Relative error under 2^-45, and
// none of the table's rounding near x = 1.
struct LogSlot {
  double invC, log2C;  // 1/c to 28 bits, so that z/c is exact
};
inline constexpr LogSlot kLogSlots[64] = {
    {0x1.6a13cd2000000p+0, -0x1.00143341e04b3p-1},
    {0x1.661ec6a000000p+0, -0x1.efec619b26afap-2},
    {0x1.623fa78000000p+0, -0x1.dfdd8a17e40ffp-2},
    {0x1.5e75bb8000000p+0, -0x1.cffae5dada892p-2},
    {0x1.5ac056c000000p+0, -0x1.c04385e1fe5cfp-2},
    {0x1.571ed3c000000p+0, -0x1.b0b67f39a28e1p-2},
    {0x1.5390948000000p+0, -0x1.a152f1003aee0p-2},
    {0x1.5015016000000p+0, -0x1.921800d846542p-2},
    {0x1.4cab888000000p+0, -0x1.8304d948a9d8ap-2},
    {0x1.49539e4000000p+0, -0x1.7418ad01630bep-2},
    {0x1.460cbc8000000p+0, -0x1.6552b49c68d06p-2},
    {0x1.42d6626000000p+0, -0x1.56b22e779adc3p-2},
    {0x1.3fb0140000000p+0, -0x1.48365e8072c0dp-2},
    {0x1.3c995a4000000p+0, -0x1.39de8df148b77p-2},
    {0x1.3991c2c000000p+0, -0x1.2baa0c2d87787p-2},
    {0x1.3698df4000000p+0, -0x1.1d982ca76bbfcp-2},
    {0x1.33ae45c000000p+0, -0x1.0fa84836c9c14p-2},
    {0x1.30d1902000000p+0, -0x1.01d9bc0e67f76p-2},
    {0x1.2e025c0000000p+0, -0x1.e857d3a536a7bp-3},
    {0x1.2b404ae000000p+0, -0x1.cd3c71ca7206fp-3},
    {0x1.288b012000000p+0, -0x1.b2602442b6bd1p-3},
    {0x1.25e2270000000p+0, -0x1.97c1cac2fd722p-3},
    {0x1.2345678000000p+0, -0x1.7d60490ae1455p-3},
    {0x1.20b470c000000p+0, -0x1.633a8bb1daa0dp-3},
    {0x1.1e2ef3c000000p+0, -0x1.494f86b7a0531p-3},
    {0x1.1bb4a40000000p+0, -0x1.2f9e32a7954e4p-3},
    {0x1.1945380000000p+0, -0x1.162592bc18896p-3},
    {0x1.16e068a000000p+0, -0x1.f9c95ebcd87ebp-4},
    {0x1.1485f0e000000p+0, -0x1.c7b528a8a1cfbp-4},
    {0x1.12358e8000000p+0, -0x1.960cb07605a2ep-4},
    {0x1.0fef010000000p+0, -0x1.64ce256627e67p-4},
    {0x1.0db20a8000000p+0, -0x1.33f7cd1d1816cp-4},
    {0x1.0b7e6ec000000p+0, -0x1.0387ef88b8893p-4},
    {0x1.0953f3a000000p+0, -0x1.a6f9c63dab850p-5},
    {0x1.073260a000000p+0, -0x1.47aa066b7cd44p-5},
    {0x1.05197f8000000p+0, -0x1.d23afd2fe8698p-6},
    {0x1.03091b6000000p+0, -0x1.16a22321bd9eap-6},
    {0x1.0000000000000p+0, 0.0},
    {0x1.0000000000000p+0, 0.0},
    {0x1.f4465a0000000p-1, 0x1.11cd1acadf723p-5},
    {0x1.ecc07b4000000p-1, 0x1.c4dfaa13cb9bfp-5},
    {0x1.e573ac8000000p-1, 0x1.3aa2fe96b3fb1p-4},
    {0x1.de5d6e4000000p-1, 0x1.918a16de9de3dp-4},
    {0x1.d77b654000000p-1, 0x1.e72ec1a83f596p-4},
    {0x1.d0cb590000000p-1, 0x1.1dcd193b9d854p-3},
    {0x1.ca4b304000000p-1, 0x1.476aa025a1ca2p-3},
    {0x1.c3f8f00000000p-1, 0x1.70742e079a632p-3},
    {0x1.bdd2b88000000p-1, 0x1.98edd11f41539p-3},
    {0x1.b7d6c3c000000p-1, 0x1.c0db6da4ac66bp-3},
    {0x1.b203640000000p-1, 0x1.e840bea311339p-3},
    {0x1.ac5701c000000p-1, 0x1.0790ad77347eep-2},
    {0x1.a6d01a8000000p-1, 0x1.1ac05ae6c1d9cp-2},
    {0x1.a16d3f8000000p-1, 0x1.2db1101886cddp-2},
    {0x1.9c2d150000000p-1, 0x1.4064637235c04p-2},
    {0x1.970e4f8000000p-1, 0x1.52dbdfc7ac142p-2},
    {0x1.920fb48000000p-1, 0x1.6518feb13a24ap-2},
    {0x1.8d3018c000000p-1, 0x1.771d2beea0de6p-2},
    {0x1.886e5f0000000p-1, 0x1.88e9c756705f5p-2},
    {0x1.83c977c000000p-1, 0x1.9a802342890d9p-2},
    {0x1.7f405fc000000p-1, 0x1.abe187d5fb247p-2},
    {0x1.7ad2208000000p-1, 0x1.bd0f2ed54b8cap-2},
    {0x1.767dce4000000p-1, 0x1.ce0a4930a17ffp-2},
    {0x1.7242880000000p-1, 0x1.ded3fd15f8d60p-2},
    {0x1.6e1f76c000000p-1, 0x1.ef6d6702f23ecp-2},
};
inline double Log2Kernel(double x) {
  constexpr uint64_t kStart = 0x3fe6800000000000ull;  // 0.703125
  uint64_t bits = BitCast<uint64_t>(x);
  uint64_t from = bits - kStart;
  int64_t k = static_cast<int64_t>(from) >> 52;
  const LogSlot& slot = kLogSlots[(from >> 46) & 63];
  double z = BitCast<double>(bits - (static_cast<uint64_t>(k) << 52));
  double r = z * slot.invC - 1.0;
  double r2 = r * r;
  double p = (0x1.71547652b82dbp+0 + -0x1.71547652a5de5p-1 * r) +
             r2 * ((0x1.ec709dd4ad758p-2 + -0x1.715492ac84deap-2 * r) +
                   r2 * (0x1.2775a17b9dadep-2 + -0x1.e2a4aee57eaabp-3 * r));
  return (static_cast<double>(k) + slot.log2C) + r * p;
}

// 2^(j/32), j = 0..31, each rounded to double.
inline constexpr double kTwoToSlot[32] = {
    0x1.0000000000000p+0, 0x1.059b0d3158574p+0, 0x1.0b5586cf9890fp+0, 0x1.11301d0125b51p+0,
    0x1.172b83c7d517bp+0, 0x1.1d4873168b9aap+0, 0x1.2387a6e756238p+0, 0x1.29e9df51fdee1p+0,
    0x1.306fe0a31b715p+0, 0x1.371a7373aa9cbp+0, 0x1.3dea64c123422p+0, 0x1.44e086061892dp+0,
    0x1.4bfdad5362a27p+0, 0x1.5342b569d4f82p+0, 0x1.5ab07dd485429p+0, 0x1.6247eb03a5585p+0,
    0x1.6a09e667f3bcdp+0, 0x1.71f75e8ec5f74p+0, 0x1.7a11473eb0187p+0, 0x1.82589994cce13p+0,
    0x1.8ace5422aa0dbp+0, 0x1.93737b0cdc5e5p+0, 0x1.9c49182a3f090p+0, 0x1.a5503b23e255dp+0,
    0x1.ae89f995ad3adp+0, 0x1.b7f76f2fb5e47p+0, 0x1.c199bdd85529cp+0, 0x1.cb720dcef9069p+0,
    0x1.d5818dcfba487p+0, 0x1.dfc97337b9b5fp+0, 0x1.ea4afa2a490dap+0, 0x1.f50765b6e4540p+0};

// 2^t for |t| < 1000: t = n/32 + f with |f| <= 1/64 (exactly), 2^(n/32) from the table
// with n/32's whole part added to its exponent. Relative error under 2^-42, exact at integers.
inline double Exp2Kernel(double t) {
  double n = RoundToInt(t * 32);
  double f = t - n * (1.0 / 32);
  int64_t i = static_cast<int64_t>(n);
  uint64_t scaled = BitCast<uint64_t>(kTwoToSlot[i & 31]) + (static_cast<uint64_t>(i >> 5) << 52);
  double f2 = f * f;
  double p = (0x1.62e42fef8ce36p-1 + 0x1.ebfbdff821d7bp-3 * f) +
             f2 * (0x1.c6b13fb7ac895p-5 + 0x1.3b2b095d8141cp-7 * f);
  double s = BitCast<double>(scaled);
  return s + s * f * p;
}

}  // namespace wob::math::kernel
