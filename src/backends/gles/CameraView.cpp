/*
 * Builds the main camera's view and projection for one picture, then maps world points to pixels
 * through them.
 */
#include "backends/gles/CameraView.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Engine.h"
#include "platform/fx/CameraImpulse.h"
#include "platform/render/Camera.h"

namespace wob::gles {

CameraView CameraView::Of(Engine& engine, int width, int height) {
  CameraView v;
  v.camera = Camera::Main(engine);
  if (!v.camera) return v;
  Vec3 eye = v.camera->transform().Position() + CameraImpulse::ShakeOffset(engine);
  Quat q = v.camera->transform().Rotation();
  v.eye = {eye.x, eye.y, eye.z};
  // Left-handed: the camera looks along its +z, and so does view space.
  v.world = glm::translate(glm::mat4(1), v.eye) * glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
  v.view = glm::inverse(v.world);
  v.aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1;
  v.fov = glm::radians(std::clamp(v.camera->fieldOfView, 1.0f, 179.0f));
  // The far plane stays at least 1 beyond a near plane of at least 0.01, so the depth range is
  // never empty: 0 and 0 become 0.01 and 1.01.
  v.nearClip = std::max(v.camera->nearClip, 0.01f);
  v.farClip = std::max(v.camera->farClip, v.nearClip + 1);
  v.proj = glm::perspectiveLH_NO(v.fov, v.aspect, v.nearClip, v.farClip);
  v.viewProj = v.proj * v.view;
  return v;
}

bool CameraView::Project(Vec3 p, int width, int height, Vec2* pixel) const {
  glm::vec4 c = viewProj * glm::vec4(p.x, p.y, p.z, 1);
  // Here w is the depth along the camera's +z, so the test also guards the division. Points beyond
  // the picture's sides still pass, with pixels outside it.
  if (c.w <= 1e-6f) return false;
  glm::vec3 ndc = glm::vec3(c) / c.w;
  pixel->x = (ndc.x * 0.5f + 0.5f) * static_cast<float>(width);
  pixel->y = (ndc.y * 0.5f + 0.5f) * static_cast<float>(height);
  return true;
}

}  // namespace wob::gles
