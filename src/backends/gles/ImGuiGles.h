#pragma once

#include <GLES3/gl3.h>

#include "backends/gles/GlProgram.h"

struct ImDrawData;

namespace wob::gles {

// Draws Dear ImGui's frame with our GLES 3.0 context (the packaged OpenGL 3 back end loads
// desktop GL, which a phone does not have).
class ImGuiGles {
 public:
  ImGuiGles() = default;
  ImGuiGles(const ImGuiGles&) = delete;
  ImGuiGles& operator=(const ImGuiGles&) = delete;
  ~ImGuiGles();

  // Needs the current ImGui context; uploads its font atlas.
  void Init();
  void Draw(ImDrawData* data);

 private:
  GlProgram program_;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, font_ = 0;
};

}  // namespace wob::gles
