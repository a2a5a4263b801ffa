#pragma once

#include <GLES3/gl3.h>

#include <string>
#include <string_view>
#include <vector>

#include "backends/gles/Font.h"
#include "backends/gles/GlProgram.h"
#include "backends/gles/SceneRenderer.h"
#include "backends/gles/TextureCache.h"
#include "platform/Color.h"
#include "platform/Mesh.h"
#include "platform/sdk/AdScreen.h"
#include "platform/ui/AdLayout.h"

namespace wob {
class Engine;
class GameObject;
class Image;
class Text;
class FloatingJoystick;
struct Rect;
}  // namespace wob

namespace wob::gles {

// The screen overlay: every active canvas in sorting order, its elements in scene order
// (later on top), the floating joystick while the finger is down, the fader's veil, then the
// ad SDK's screens (a full-screen ad and the banner) when the engine has an AdScreen.
class UiRenderer {
 public:
  UiRenderer(TextureCache& textures, Font& font) : textures_(textures), font_(font) {}
  void Init();
  void Render(Engine& engine, int width, int height, RenderStats& stats);

 private:
  struct Vert {
    float pos[2], uv[2], color[4], shape[4], extra[4];
  };
  enum Kind { kRect = 0, kRound = 1, kCircle = 2, kRing = 3, kText = 4, kTexture = 5 };

  // One quad in window pixels (origin bottom left). Shapes need no texture; a quad with
  // another texture than the run so far draws the run first.
  void Quad(float x, float y, float w, float h, Color c, Kind kind, float radius = 0, int fill = 0,
            float amount = 1, GLuint texture = 0, float u0 = 0, float v0 = 0, float u1 = 1,
            float v1 = 1, float outline = 0);
  void DrawObject(GameObject& o, float scale, Vec2 canvasSize);
  // elementScale: the element's own scale on the canvas (RectTransform::ScaleOf).
  void DrawImage(const Image& image, const Rect& r, float scale, Vec2 elementScale);
  void DrawText(const Text& text, const Rect& r, float scale, Vec2 elementScale);
  struct Label {
    std::string_view text;
    float fontSize;
    Color color;
    std::string_view alignment;  // "left", "center", "right"
    bool outline;
  };
  void DrawLabel(const Label& label, const Rect& r, float scale, Vec2 elementScale);
  void DrawJoystick(const FloatingJoystick& j, float scale);
  // The ad SDK's screens: the banner, and a full-screen ad over everything.
  void DrawAds(const AdScreenState& state, float scale, Vec2 canvas, AdLayout::Target held);
  void Flush();

  TextureCache& textures_;
  Font& font_;
  GlProgram program_;
  GLuint vao_ = 0, vbo_ = 0;
  size_t vboBytes_ = 0;
  std::vector<Vert> verts_;
  GLuint batchTexture_ = 0;
  int screenW_ = 0, screenH_ = 0;
  RenderStats* stats_ = nullptr;
  GameObject* held_ = nullptr;
};

}  // namespace wob::gles
