/*
 * Unprojects the corners of the camera's near slice into the world, measures them in light space
 * and fits an orthographic box around them.
 */
#include "backends/gles/ShadowBox.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "backends/gles/CameraView.h"

namespace wob::gles {

glm::mat4 ShadowBox(const CameraView& cv, glm::vec3 travel, float distance, float reach) {
  glm::mat4 slice =
      glm::perspectiveLH_NO(cv.fov, cv.aspect, cv.nearClip, std::min(cv.farClip, distance));
  glm::mat4 invSlice = glm::inverse(slice * cv.view);
  glm::vec3 corners[8];
  glm::vec3 centre(0);
  for (int k = 0; k < 8; ++k) {
    glm::vec4 p = invSlice * glm::vec4(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1, 1);
    corners[k] = glm::vec3(p) / p.w;
    centre += corners[k] / 8.0f;
  }
  // Looked at from well back along the light; the box's own depth is fitted below.
  constexpr float kBackOff = 100;
  // lookAt crosses up with the view direction, which degenerates when they are parallel, so
  // near-vertical light takes z as up.
  glm::vec3 up = std::fabs(travel.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::mat4 lightView = glm::lookAtLH(centre - travel * kBackOff, centre, up);
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (glm::vec3 c : corners) {
    glm::vec3 p(lightView * glm::vec4(c, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // With lo.z at 80 and a reach of 30 the near plane sits at 50; a longer reach stops at 0.1.
  glm::mat4 lightProj =
      glm::orthoLH_NO(lo.x, hi.x, lo.y, hi.y, std::max(0.1f, lo.z - reach), hi.z + 5);
  return lightProj * lightView;
}

}  // namespace wob::gles
