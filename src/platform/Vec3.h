/*
 * Three-component float vector arithmetic, passed and returned by value. The operators build new
 * vectors, and the compound assignments and the static helpers are written in terms of them.
 * Functions that need a square root are plain inline ones, while the rest are constexpr.
 */
#pragma once

#include <cmath>

namespace wob {

// Metres and seconds; y up, z forward, x right.
struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  constexpr Vec3& operator*=(float s) { return *this = *this * s; }
  // Exact comparison of each component, with no tolerance, so it suits values that were set, such
  // as a zero box, rather than computed ones.
  constexpr bool operator==(const Vec3&) const = default;

  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }

  // Vectors shorter than 1e-5 normalise to zero instead of blowing up.
  Vec3 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? *this / m : Zero();
  }

  static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    // The order of the arguments sets the sign: Cross(Right(), Up()) is Forward(), and swapping
    // them gives its negative.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }

  // Blend clamped to t in [0, 1].
  static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
  // A t outside [0, 1] extrapolates: from 0 to 10, t = 1.5 gives 15.
  static constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

  // Moves current towards target by at most maxDelta, never overshooting.
  static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float m = d.Magnitude();
    // Returning the target itself makes arrival exact: from 8 towards 10 with maxDelta 3 the
    // result is 10, not 11. The zero test keeps the division below defined when maxDelta is
    // negative.
    if (m <= maxDelta || m == 0) return target;
    return current + d / m * maxDelta;
  }
};

constexpr Vec3 operator*(float s, Vec3 v) {
  return v * s;
}

}  // namespace wob
