#pragma once

#include <glm/glm.hpp>

#include "platform/Mesh.h"
#include "platform/Vec3.h"

namespace wob {
class Engine;
class Camera;
}  // namespace wob

namespace wob::gles {

// The main camera's matrices for a picture of width x height pixels, shake included.
struct CameraView {
  Camera* camera = nullptr;  // null: the scene has no enabled camera
  glm::vec3 eye{0};
  glm::mat4 world{1}, view{1}, proj{1}, viewProj{1};
  float fov = 1, aspect = 1, nearClip = 0.3f, farClip = 1000;

  static CameraView Of(Engine& engine, int width, int height);
  // Window pixel (origin bottom left) of a world point; false behind the camera.
  bool Project(Vec3 world, int width, int height, Vec2* pixel) const;
};

}  // namespace wob::gles
