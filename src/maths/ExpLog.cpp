#include <cmath>

#include "maths/Kernels.h"
#include "maths/Maths.h"

namespace wob::math {

namespace kernel {

// 2^(j/32), j = 0..31, each rounded to double.
constexpr double kTwoToSlot[32] = {
    0x1.0000000000000p+0, 0x1.059b0d3158574p+0, 0x1.0b5586cf9890fp+0, 0x1.11301d0125b51p+0,
    0x1.172b83c7d517bp+0, 0x1.1d4873168b9aap+0, 0x1.2387a6e756238p+0, 0x1.29e9df51fdee1p+0,
    0x1.306fe0a31b715p+0, 0x1.371a7373aa9cbp+0, 0x1.3dea64c123422p+0, 0x1.44e086061892dp+0,
    0x1.4bfdad5362a27p+0, 0x1.5342b569d4f82p+0, 0x1.5ab07dd485429p+0, 0x1.6247eb03a5585p+0,
    0x1.6a09e667f3bcdp+0, 0x1.71f75e8ec5f74p+0, 0x1.7a11473eb0187p+0, 0x1.82589994cce13p+0,
    0x1.8ace5422aa0dbp+0, 0x1.93737b0cdc5e5p+0, 0x1.9c49182a3f090p+0, 0x1.a5503b23e255dp+0,
    0x1.ae89f995ad3adp+0, 0x1.b7f76f2fb5e47p+0, 0x1.c199bdd85529cp+0, 0x1.cb720dcef9069p+0,
    0x1.d5818dcfba487p+0, 0x1.dfc97337b9b5fp+0, 0x1.ea4afa2a490dap+0, 0x1.f50765b6e4540p+0};

double Exp2Kernel(double t) {
  // t = (32 i + j)/32 + f with |f| <= 1/64; t - k/32 is exact.
  double k = RoundToInt(t * 32);
  double u = (t - k * (1.0 / 32)) * kLn2;
  int n = static_cast<int>(k);
  // e^u for |u| <= ln(2)/64 by its Taylor series: the first term left out is below 2^-48.
  double p = 1 + u * (1 + u * (1.0 / 2 + u * (1.0 / 6 + u * (1.0 / 24 + u * (1.0 / 120)))));
  return kTwoToSlot[n & 31] * p * TwoTo(n >> 5);
}

}  // namespace kernel

namespace {

using namespace kernel;

// Past these 2^t is an infinity or a zero as a float, with room for rounding either way.
constexpr double kExp2Overflow = 129;
constexpr double kExp2Underflow = -151;

float Exp2Clamped(double t) {
  if (t > kExp2Overflow) return kInf;
  if (t < kExp2Underflow) return 0.0f;
  return static_cast<float>(Exp2Kernel(t));
}

// Integer test for a finite float: 0 not an integer, 1 odd, 2 even.
int IntegerKind(float y) {
  float a = std::bit_cast<float>(AbsBits(y));
  if (a >= 0x1p24f) return 2;  // every float this large is even
  float whole = std::trunc(a);
  if (whole != a) return 0;
  return (static_cast<uint32_t>(whole) & 1) ? 1 : 2;
}

// Which of the logarithms: log_base(x) = exponent * perBinaryDigit + ln(mantissa) * perNat.
float LogIn(float x, double perBinaryDigit, double perNat) {
  if (IsNaN(x) || (SignBit(x) && x != 0)) return kNaN;  // includes -inf
  if (x == 0) return -kInf;
  if (x == kInf) return kInf;
  int e;
  double ln = LogKernel(x, e);
  return static_cast<float>(e * perBinaryDigit + ln * perNat);
}

}  // namespace

float Exp(float x) {
  if (IsNaN(x)) return kNaN;
  return Exp2Clamped(static_cast<double>(x) * kLog2E);
}

float Exp2(float x) {
  if (IsNaN(x)) return kNaN;
  return Exp2Clamped(x);
}

float Log(float x) {
  return LogIn(x, kLn2, 1.0);
}

float Log2(float x) {
  return LogIn(x, 1.0, kLog2E);
}

float Log10(float x) {
  constexpr double kLog10Of2 = 0x1.34413509f79ffp-2;
  constexpr double kLog10OfE = 0x1.bcb7b1526e50ep-2;
  return LogIn(x, kLog10Of2, kLog10OfE);
}

float Pow(float x, float y) {
  // The IEEE special cases, in the order that settles each.
  if (y == 0 || x == 1) return 1.0f;
  if (IsNaN(x) || IsNaN(y)) return kNaN;
  float ax = std::bit_cast<float>(AbsBits(x));
  if (!IsFinite(y)) {
    if (ax == 1) return 1.0f;
    return (ax > 1) == (y > 0) ? kInf : 0.0f;
  }
  int kind = IntegerKind(y);
  bool negative = SignBit(x) && kind == 1;
  if (ax == 0 || ax == kInf) {
    // 0^y and inf^y: 0 or inf by the sign of y (flipped for zero), signed for odd y.
    bool big = (ax == 0) == (y < 0);
    return Negate(big ? kInf : 0.0f, negative);
  }
  if (SignBit(x) && kind == 0) return kNaN;
  int e;
  double ln = LogKernel(ax, e);
  double t = static_cast<double>(y) * (e + ln * kLog2E);
  return Negate(Exp2Clamped(t), negative);
}

float Hypot(float x, float y) {
  if (!IsFinite(x) || !IsFinite(y)) {
    if (AbsBits(x) == 0x7f800000u || AbsBits(y) == 0x7f800000u) return kInf;
    return kNaN;
  }
  double dx = x, dy = y;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace wob::math
