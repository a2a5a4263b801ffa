#include "platform/Quat.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "maths/Maths.h"

namespace wob {
namespace {

constexpr float kDeg = 3.14159265358979f / 180.0f;

// glm's constructor takes w first, while Quat stores it last.
glm::quat ToGlm(Quat q) {
  return glm::quat(q.w, q.x, q.y, q.z);
}
Quat FromGlm(glm::quat q) {
  return {q.x, q.y, q.z, q.w};
}
glm::vec3 ToGlm(Vec3 v) {
  return {v.x, v.y, v.z};
}

float Wrap360(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which lies outside the range, so it
  // becomes 0. An ordinary -90 gives 270.
  return a >= 360.0f ? 0.0f : a;
}

// The rotation by `radians` about a unit axis.
Quat AboutUnitAxis(float radians, Vec3 n) {
  float s, c;
  math::SinCos(radians * 0.5f, s, c);
  return {n.x * s, n.y * s, n.z * s, c};
}

}  // namespace

Quat Quat::Euler(Vec3 d) {
  return AboutUnitAxis(d.y * kDeg, Vec3::Up()) * AboutUnitAxis(d.x * kDeg, Vec3::Right()) *
         AboutUnitAxis(d.z * kDeg, Vec3::Forward());
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = axis.Normalized();
  if (n == Vec3::Zero()) return Identity();
  return AboutUnitAxis(degrees * kDeg, n);
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.Normalized();
  if (f == Vec3::Zero()) return Identity();
  Vec3 r = Vec3::Cross(up, f).Normalized();
  if (r == Vec3::Zero()) {
    // Forward parallel to up: any perpendicular right will do.
    r = Vec3::Cross(std::abs(f.y) < 0.99f ? Vec3::Up() : Vec3::Right(), f).Normalized();
  }
  // f and r are perpendicular unit vectors, so u needs no normalising. The three become the matrix
  // columns, the images of +x, +y and +z.
  Vec3 u = Vec3::Cross(f, r);
  glm::mat3 m(ToGlm(r), ToGlm(u), ToGlm(f));
  return FromGlm(glm::normalize(glm::quat_cast(m)));
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = from.Normalized(), b = to.Normalized();
  if (a == Vec3::Zero() || b == Vec3::Zero()) return Identity();
  constexpr float kParallel = 1.1920929e-07f;  // float epsilon
  float cosine = Vec3::Dot(a, b);
  if (cosine >= 1 - kParallel) return Identity();
  if (cosine < -1 + kParallel) {
    // Opposite: half a turn about any axis square to `a`, round z if it can be.
    Vec3 axis = Vec3::Cross(Vec3::Forward(), a);
    if (axis.SqrMagnitude() < kParallel) axis = Vec3::Cross(Vec3::Right(), a);
    Vec3 n = axis.Normalized();
    return {n.x, n.y, n.z, 0};
  }
  // Halfway between a and b: w = cos(angle/2), xyz = the axis times sin(angle/2).
  Vec3 axis = Vec3::Cross(a, b);
  float s = std::sqrt((1 + cosine) * 2);
  float inv = 1 / s;
  return {axis.x * inv, axis.y * inv, axis.z * inv, s * 0.5f};
}

Quat Quat::Nlerp(Quat a, Quat b, float t) {
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation, so b is negated when it lies on the far side of a.
  float s = dot < 0 ? -1.0f : 1.0f;
  Quat q{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
         a.w + (s * b.w - a.w) * t};
  return q.Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // The shorter way round: q and -q are the same rotation.
  if (cosine < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosine = -cosine;
  }
  float ka = 1 - t, kb = t;
  // Nearly the same: sin(angle) would divide by almost zero, and a straight blend is as good.
  if (cosine <= 1 - 1.1920929e-07f) {
    float angle = math::Acos(cosine);
    float inv = 1 / math::Sin(angle);
    ka = math::Sin(ka * angle) * inv;
    kb = math::Sin(kb * angle) * inv;
  }
  return {a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb, a.w * ka + b.w * kb};
}

float Quat::Angle(Quat a, Quat b) {
  float d = std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * math::Acos(std::min(d, 1.0f)) / kDeg;
}

Vec3 Quat::EulerAngles() const {
  // R = Ry * Rx * Rz; read the angles back off its matrix.
  glm::mat3 m = glm::mat3_cast(ToGlm(*this));
  // glm is column-major: m[col][row].
  float r12 = m[2][1], r02 = m[2][0], r22 = m[2][2], r10 = m[0][1], r11 = m[1][1];
  float ex = math::Asin(std::clamp(-r12, -1.0f, 1.0f));
  float ey, ez;
  if (std::abs(r12) < 0.9999f) {
    ey = math::Atan2(r02, r22);
    ez = math::Atan2(r10, r11);
  } else {
    // Gimbal lock: fold the roll into the yaw.
    ey = math::Atan2(-m[0][2], m[0][0]);
    ez = 0;
  }
  return {Wrap360(ex / kDeg), Wrap360(ey / kDeg), Wrap360(ez / kDeg)};
}

}  // namespace wob
