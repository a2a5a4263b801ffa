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
  Quat Normalized() const;

  Quat operator*(Quat o) const;
  Vec3 operator*(Vec3 v) const;
  bool operator==(const Quat&) const = default;
};

}  // namespace wob
