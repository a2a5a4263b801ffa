#include "maths/Kernels.h"
#include "maths/Maths.h"

#include <cmath>

namespace wob::math {
namespace {

using namespace kernel;

// asin and acos share asin(s) for s in [0, 1/2]: |x| <= 1/2 is s = |x| itself, beyond it
// s = sqrt((1-|x|)/2) with acos |x| = 2 asin s ((1-|x|)/2 is exact in double). Both are
// worked out and one kept, as random arguments mispredict a branch.
struct Folded {
  bool near;     // |x| <= 1/2
  double angle;  // asin |x| if near, else acos |x|
};
Folded Fold(float x) {
  double a = BitCast<float>(AbsBits(x));
  bool near = a <= 0.5;
  double far = (1.0 - a) * 0.5;
  double z = near ? a * a : far;
  double s = near ? a : std::sqrt(far);
  double v = AsinKernel(s, z);
  return {near, near ? v : 2 * v};
}

}  // namespace

float Asin(float x) {
  if (!(AbsBits(x) <= 0x3f800000u)) return kNaN;  // |x| > 1 or NaN
  Folded f = Fold(x);
  double v = f.near ? f.angle : kHalfPi - f.angle;
  return FlipSign(static_cast<float>(v), SignBit(x));
}

float Acos(float x) {
  if (!(AbsBits(x) <= 0x3f800000u)) return kNaN;
  Folded f = Fold(x);
  // acos x = pi/2 - asin x near zero; acos -a = pi - acos a.
  double v =
      f.near ? kHalfPi - (SignBit(x) ? -f.angle : f.angle) : (SignBit(x) ? kPi - f.angle : f.angle);
  return static_cast<float>(v);
}

float Atan(float x) {
  if (IsNaN(x)) return kNaN;
  float a = BitCast<float>(AbsBits(x));
  double v = a == kInf ? kHalfPi : AtanRatio(a, 1.0);
  return FlipSign(static_cast<float>(v), SignBit(x));
}

float Atan2(float y, float x) {
  if (IsNaN(x) || IsNaN(y)) return kNaN;
  float ay = BitCast<float>(AbsBits(y)), ax = BitCast<float>(AbsBits(x));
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
  return FlipSign(static_cast<float>(v), SignBit(y));
}

}  // namespace wob::math
