/*
 * Renders the draw lists Dear ImGui produces for a frame, using one small shader, one vertex array
 * and two buffers refilled for each list. Init must run first: it builds the program, records the
 * vertex layout and uploads the font atlas, whose texture name it hands to ImGui as an ID. That ID
 * comes back in the draw commands, where Draw turns it into a texture to bind.
 */
#include "backends/gles/ImGuiGles.h"

#include <imgui.h>

#include <cstddef>

namespace wob::gles {
namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_proj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_proj * vec4(a_pos, 0.0, 1.0);
}
)";

// Dear ImGui points its solid shapes at a white texel of the atlas, so this one multiplication
// serves both text and plain fills.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
out vec4 o_color;
void main() { o_color = v_color * texture(u_tex, v_uv); }
)";

}  // namespace

ImGuiGles::~ImGuiGles() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (font_) glDeleteTextures(1, &font_);
}

void ImGuiGles::Init() {
  program_.Build("imgui", kVertex, kFragment);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
  glEnableVertexAttribArray(2);
  // The colour is packed into four bytes; normalising them gives the shader 0 to 1 per channel.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
  glBindVertexArray(0);

  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererName = "wobbalon_gles3";
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  glGenTextures(1, &font_);
  glBindTexture(GL_TEXTURE_2D, font_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // The texture name travels inside the ID, so no lookup table is needed when drawing.
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(font_)));
}

void ImGuiGles::Draw(ImDrawData* data) {
  // Display size is in ImGui's units and the scale turns it into pixels: 800 at scale 2 is 1600. A
  // minimised window can give 0, and then nothing is drawn.
  int fbW = static_cast<int>(data->DisplaySize.x * data->FramebufferScale.x);
  int fbH = static_cast<int>(data->DisplaySize.y * data->FramebufferScale.y);
  if (fbW <= 0 || fbH <= 0) return;
  glViewport(0, 0, fbW, fbH);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up in the target: 0.5 over 0.5 gives 0.75, and
  // an opaque target stays opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_SCISSOR_TEST);
  program_.Use();
  float l = data->DisplayPos.x, r = l + data->DisplaySize.x;
  float t = data->DisplayPos.y, b = t + data->DisplaySize.y;
  // Column by column, an orthographic projection with y pointing down. For a display of 800 x 600
  // at the origin, x = 0 maps to -1 and 800 to 1, while y = 0 maps to 1 and 600 to -1.
  const float proj[16] = {2 / (r - l), 0, 0, 0,  0, 2 / (t - b),       0,
                          0,           0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t),
                          0,           1};
  glUniformMatrix4fv(program_.Uniform("u_proj"), 1, GL_FALSE, proj);
  glUniform1i(program_.Uniform("u_tex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  ImVec2 clipOff = data->DisplayPos, clipScale = data->FramebufferScale;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    glBufferData(
        GL_ARRAY_BUFFER,
        static_cast<GLsizeiptr>(list->VtxBuffer.Size * static_cast<int>(sizeof(ImDrawVert))),
        list->VtxBuffer.Data, GL_STREAM_DRAW);
    glBufferData(
        GL_ELEMENT_ARRAY_BUFFER,
        static_cast<GLsizeiptr>(list->IdxBuffer.Size * static_cast<int>(sizeof(ImDrawIdx))),
        list->IdxBuffer.Data, GL_STREAM_DRAW);
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) {
        cmd.UserCallback(list, &cmd);
        continue;
      }
      // Clip rectangles share the vertices' coordinates, so the display origin is taken off before
      // scaling to pixels.
      float x0 = (cmd.ClipRect.x - clipOff.x) * clipScale.x,
            y0 = (cmd.ClipRect.y - clipOff.y) * clipScale.y;
      float x1 = (cmd.ClipRect.z - clipOff.x) * clipScale.x,
            y1 = (cmd.ClipRect.w - clipOff.y) * clipScale.y;
      // Besides saving a draw, this keeps negative sizes away from glScissor, which rejects them.
      if (x1 <= x0 || y1 <= y0) continue;
      // GL counts scissor rows from the bottom. In a framebuffer 600 high, a rectangle from y =
      // 100 to 150 starts at 450 with height 50.
      glScissor(static_cast<int>(x0), static_cast<int>(static_cast<float>(fbH) - y1),
                static_cast<int>(x1 - x0), static_cast<int>(y1 - y0));
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
      // The index width follows how ImGui was configured, and the offset is turned from indices
      // into bytes.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                     sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
    }
  }
  glBindVertexArray(0);
  // Blending and scissoring end here, but depth testing and culling stay off, so a later pass that
  // needs them must enable them itself.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

}  // namespace wob::gles
