#include <cmath>

#include "maths/Kernels.h"
#include "maths/Maths.h"

namespace wob::math {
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
  float a = BitCast<float>(AbsBits(y));
  if (a >= 0x1p24f) return 2;  // every float this large is even
  float whole = std::trunc(a);
  if (whole != a) return 0;
  return (static_cast<uint32_t>(whole) & 1) ? 1 : 2;
}

// log_base(x) = log2(x) * perBinaryDigit.
float LogIn(float x, double perBinaryDigit) {
  if (IsNaN(x) || (SignBit(x) && x != 0)) return kNaN;  // includes -inf
  if (x == 0) return -kInf;
  if (x == kInf) return kInf;
  return static_cast<float>(Log2Kernel(x) * perBinaryDigit);
}

// Everything but a positive normal x with a finite, nonzero y, in the order that settles each
// of the IEEE special cases.
float PowEdgeCases(float x, float y) {
  if (y == 0 || x == 1) return 1.0f;
  if (IsNaN(x) || IsNaN(y)) return kNaN;
  float ax = BitCast<float>(AbsBits(x));
  if (!IsFinite(y)) {
    if (ax == 1) return 1.0f;
    return (ax > 1) == (y > 0) ? kInf : 0.0f;
  }
  int kind = IntegerKind(y);
  uint32_t negative = SignBit(x) && kind == 1;
  if (ax == 0 || ax == kInf) {
    // 0^y and inf^y: 0 or inf by the sign of y (flipped for zero), signed for odd y.
    bool big = (ax == 0) == (y < 0);
    return FlipSign(big ? kInf : 0.0f, negative);
  }
  if (SignBit(x) && kind == 0) return kNaN;
  // A negative base to a whole power, or a denormal base.
  return FlipSign(Exp2Clamped(y * Log2Kernel(ax)), negative);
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
  return LogIn(x, kLn2);
}

float Log2(float x) {
  return LogIn(x, 1.0);
}

float Log10(float x) {
  constexpr double kLog10Of2 = 0x1.34413509f79ffp-2;
  return LogIn(x, kLog10Of2);
}

float Pow(float x, float y) {
  uint32_t ix = Bits(x), iy = AbsBits(y);
  // One test for the common case: x positive and normal, y finite and not zero.
  if (ix - 0x00800000u >= 0x7f000000u || iy - 1 >= 0x7f7fffffu) return PowEdgeCases(x, y);
  return Exp2Clamped(static_cast<double>(y) * Log2Kernel(x));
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
