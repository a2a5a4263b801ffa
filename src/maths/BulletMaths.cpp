#include "maths/BulletMaths.h"

#include <cmath>

#include "maths/Kernels.h"
#include "maths/Maths.h"

namespace m = wob::math;

extern "C" {

float wob_sinf(float x) {
  return m::Sin(x);
}
float wob_cosf(float x) {
  return m::Cos(x);
}
float wob_tanf(float x) {
  return m::Tan(x);
}
float wob_asinf(float x) {
  return m::Asin(x);
}
float wob_acosf(float x) {
  return m::Acos(x);
}
float wob_atanf(float x) {
  return m::Atan(x);
}
float wob_atan2f(float y, float x) {
  return m::Atan2(y, x);
}
float wob_expf(float x) {
  return m::Exp(x);
}
float wob_logf(float x) {
  return m::Log(x);
}
float wob_powf(float x, float y) {
  return m::Pow(x, y);
}
// The remainder is exact in IEEE arithmetic, so every C library returns the same number; not
// the same NaN, though (fmod(1, 0), fmod(inf, 2), a NaN passed in), hence the one quiet NaN.
float wob_fmodf(float x, float y) {
  float r = std::fmod(x, y);
  return wob::math::kernel::IsNaN(r) ? wob::math::kernel::kNaN : r;
}
}
