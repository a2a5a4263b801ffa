#include "maths/BulletMaths.h"

#include <cmath>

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
// The remainder is exact in IEEE arithmetic, so every C library returns the same bits.
float wob_fmodf(float x, float y) {
  return std::fmod(x, y);
}
}
