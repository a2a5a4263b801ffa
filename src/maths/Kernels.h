#pragma once

// Shared pieces of the functions in Maths.h: double-precision kernels on reduced ranges and
// the bit helpers they need. Polynomial coefficients come from scripts/maths-fit.

#include <bit>
#include <cstdint>
#include <limits>

namespace wob::math::kernel {

inline constexpr double kPi = 0x1.921fb54442d18p+1;
inline constexpr double kHalfPi = 0x1.921fb54442d18p+0;
inline constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
inline constexpr double kLn2 = 0x1.62e42fefa39efp-1;
inline constexpr double kLog2E = 0x1.71547652b82fep+0;

inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInf = std::numeric_limits<float>::infinity();

inline uint32_t Bits(float x) {
  return std::bit_cast<uint32_t>(x);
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
inline float Negate(float x, bool negative) {
  return negative ? -x : x;
}

// Round to the nearest integer, ties to even, for |x| < 2^51: adding and taking away 1.5*2^52
// leaves no fraction bits under round-to-nearest.
inline double RoundToInt(double x) {
  constexpr double kShifter = 0x1.8p52;
  return (x + kShifter) - kShifter;
}

// 2^e for a double exponent in the normal range.
inline double TwoTo(int e) {
  return std::bit_cast<double>(static_cast<uint64_t>(e + 1023) << 52);
}

// sin(r) and cos(r) for |r| <= pi/4 (a little beyond is fine): relative errors under 2^-45
// and 2^-39.
inline double SinKernel(double r) {
  double z = r * r;
  double p =
      -0x1.5555555555138p-3 +
      z * (0x1.1111110fc6f8cp-7 +
           z * (-0x1.a019fd7c1bb1bp-13 + z * (0x1.71d9928b49ee8p-19 + z * -0x1.aa1d8ddd44d7dp-26)));
  return r + r * z * p;
}
inline double CosKernel(double r) {
  double z = r * r;
  double p = 0x1.55555554ff76fp-5 + z * (-0x1.6c16bf44b915cp-10 +
                                         z * (0x1.a015aebf2d52dp-16 + z * -0x1.251d4aa551446p-22));
  return 1.0 - 0.5 * z + z * z * p;
}

// atan(t) for |t| <= tan(pi/8): relative error under 2^-43.
inline double AtanKernel(double t) {
  double z = t * t;
  double p = -0x1.5555555552276p-2 +
             z * (0x1.999999873aa57p-3 +
                  z * (-0x1.2492406477a2bp-3 +
                       z * (0x1.c719400d5f91ap-4 +
                            z * (-0x1.741331f00259ep-4 +
                                 z * (0x1.3766d721056e0p-4 +
                                      z * (-0x1.ecedda9549b3cp-5 + z * 0x1.0c823f8424450p-5))))));
  return t + t * z * p;
}

// asin(s) for 0 <= s <= 1/2, given z = s*s: relative error under 2^-42.
inline double AsinKernel(double s, double z) {
  double p =
      0x1.555555555ba9ep-3 +
      z * (0x1.333333133277ep-4 +
           z * (0x1.6db6f5e9d0b98p-5 +
                z * (0x1.f1beb9c867b18p-6 +
                     z * (0x1.6f347e4a44c5dp-6 +
                          z * (0x1.14eefea06d8d9p-6 +
                               z * (0x1.144d1f0d0554dp-6 +
                                    z * (0x1.17d722d86d4bep-10 + z * 0x1.d06eddee004bep-6)))))));
  return s + s * z * p;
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

// log(x) for a positive finite double: relative error under 2^-49, and exactly 0 at 1.
// Also gives the binary exponent, so that callers can scale by their own base.
inline double LogKernel(double x, int& exponent) {
  uint64_t bits = std::bit_cast<uint64_t>(x);
  int e = static_cast<int>(bits >> 52) - 1023;
  // The mantissa in [sqrt(1/2), sqrt(2)), so that (m-1)/(m+1) stays small.
  constexpr uint64_t kSqrt2Mantissa = 0x6a09e667f3bcdull;
  uint64_t mantissa = bits & 0xfffffffffffffull;
  int half = mantissa >= kSqrt2Mantissa ? 1 : 0;
  double m = std::bit_cast<double>(mantissa | (static_cast<uint64_t>(1023 - half) << 52));
  exponent = e + half;
  double s = (m - 1.0) / (m + 1.0);
  double w = s * s;
  double p = 0x1.555555555539fp-1 +
             w * (0x1.9999999ba004ep-2 +
                  w * (0x1.2492460b6eb72p-2 +
                       w * (0x1.c71fe787c0edfp-3 +
                            w * (0x1.737e535f40546p-3 + w * 0x1.54ae59d4050f4p-3))));
  return 2.0 * s + s * w * p;
}

// 2^t for |t| < 1000: relative error under 2^-48, exact at integers.
double Exp2Kernel(double t);

}  // namespace wob::math::kernel
