#pragma once

#include "platform/Vec3.h"

namespace wob {

// Unit quaternion. Euler angles are degrees, applied z, then x, then y;
// a positive yaw turns +z towards +x.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quat Identity() { return {0, 0, 0, 1}; }
  static Quat Euler(Vec3 degrees);
  static Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
  static Quat AngleAxis(float degrees, Vec3 axis);
  // Rotation whose forward is `forward` and whose up leans towards `up`;
  // a zero forward gives the identity.
  static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
  static Quat FromToRotation(Vec3 from, Vec3 to);
  static Quat Slerp(Quat a, Quat b, float t);
  // Normalised linear blend along the shorter arc: cheaper than Slerp for small steps.
  static Quat Nlerp(Quat a, Quat b, float t);
  static float Angle(Quat a, Quat b);

  // Each angle in [0, 360).
  Vec3 EulerAngles() const;
  Quat Inverse() const { return {-x, -y, -z, w}; }
  // A zero quaternion normalises to the identity.
  Quat Normalized() const {
    float length = std::sqrt((w * w + x * x) + (y * y + z * z));
    if (length <= 0) return Identity();
    float k = 1.0f / length;
    return {x * k, y * k, z * k, w * k};
  }

  // Inline, since every transform walk and every body written back goes through these.
  Quat operator*(Quat q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  Vec3 operator*(Vec3 v) const {
    Vec3 axis{x, y, z};
    Vec3 uv = Vec3::Cross(axis, v);
    Vec3 uuv = Vec3::Cross(axis, uv);
    return v + ((uv * w) + uuv) * 2.0f;
  }
  bool operator==(const Quat&) const = default;
};

}  // namespace wob
