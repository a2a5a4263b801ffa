/*
 * Copies vectors and quaternions between the engine's types and Bullet's, component by component,
 * with no change of axes or units.
 */
#pragma once

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/Quat.h"
#include "platform/Vec3.h"

namespace wob::bullet {

inline btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(Vec3 p, Quat q) {
  // btTransform takes the rotation first, so the arguments swap.
  return btTransform(ToBt(q), ToBt(p));
}

}  // namespace wob::bullet
