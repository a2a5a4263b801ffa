#pragma once

#include <glm/glm.hpp>

#include "platform/Mesh.h"

namespace wob::gles {

// The view that must stay clear for a camera to see what it follows: lines from the eye to
// just short of the figure's middle and of four points around it, across the view, so what
// hides half the figure counts too. A mesh blocks it when one of its triangles crosses a line.
class SightLine {
 public:
  // Meshes with more triangles (generated ground) are never taken for something in the way.
  static constexpr size_t kMaxTriangles = 4096;
  static constexpr int kLines = 5;

  SightLine() = default;
  // `right` and `up` are the view's axes; `radius` how far round the middle the figure reaches,
  // `margin` how far short of it the lines stop.
  SightLine(glm::vec3 eye, glm::vec3 figure, glm::vec3 right, glm::vec3 up, float radius,
            float margin);
  bool On() const { return on_; }

  // Box of a mesh in its own space, for the cheap first test.
  struct Box {
    glm::vec3 lo{0}, hi{0};
  };
  static Box BoxOf(const Mesh& mesh);
  bool Blocked(const Mesh& mesh, const Box& box, const glm::mat4& world) const;

 private:
  glm::vec3 from_{0}, to_[kLines];
  bool on_ = false;
};

}  // namespace wob::gles
