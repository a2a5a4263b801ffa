#include "maths/Kernels.h"
#include "maths/Maths.h"

#include <cmath>

namespace wob::math {
namespace {

using namespace kernel;

// asin(a) for 1/2 < a <= 1, through asin(a) = pi/2 - 2 asin(sqrt((1-a)/2)); returns the
// second term, 2 asin(sqrt((1-a)/2)), which is acos(a). (1-a)/2 is exact in double.
double AcosNearOne(double a) {
  double z = (1.0 - a) * 0.5;
  return 2.0 * AsinKernel(std::sqrt(z), z);
}

}  // namespace

float Asin(float x) {
  if (!(AbsBits(x) <= 0x3f800000u)) return kNaN;  // |x| > 1 or NaN
  double a = std::bit_cast<float>(AbsBits(x));
  double v = a <= 0.5 ? AsinKernel(a, a * a) : kHalfPi - AcosNearOne(a);
  return Negate(static_cast<float>(v), SignBit(x));
}

float Acos(float x) {
  if (!(AbsBits(x) <= 0x3f800000u)) return kNaN;
  double d = x;
  double v;
  if (d > 0.5) {
    v = AcosNearOne(d);
  } else if (d < -0.5) {
    v = kPi - AcosNearOne(-d);
  } else {
    v = kHalfPi - (d < 0 ? -AsinKernel(-d, d * d) : AsinKernel(d, d * d));
  }
  return static_cast<float>(v);
}

float Atan(float x) {
  if (IsNaN(x)) return kNaN;
  float a = std::bit_cast<float>(AbsBits(x));
  double v = a == kInf ? kHalfPi : AtanRatio(a, 1.0);
  return Negate(static_cast<float>(v), SignBit(x));
}

float Atan2(float y, float x) {
  if (IsNaN(x) || IsNaN(y)) return kNaN;
  float ay = std::bit_cast<float>(AbsBits(y)), ax = std::bit_cast<float>(AbsBits(x));
  bool left = SignBit(x);  // -0 counts as left, so atan2(+-0, -0) = +-pi
  double v;
  if (ay == kInf || ax == kInf) {
    if (ay == kInf && ax == kInf) {
      v = left ? 3 * kQuarterPi : kQuarterPi;
    } else if (ay == kInf) {
      v = kHalfPi;
    } else {
      v = left ? kPi : 0.0;
    }
  } else if (ax == 0 && ay == 0) {
    v = left ? kPi : 0.0;
  } else {
    double a = AtanRatio(ay, ax);
    v = left ? kPi - a : a;
  }
  return Negate(static_cast<float>(v), SignBit(y));
}

}  // namespace wob::math
