#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wob::gles {

// A GLES 3 context without any display (EGL on Mesa's surfaceless platform) drawing into a
// multisampled framebuffer object. One at a time per thread.
class Offscreen {
 public:
  Offscreen() = default;
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;
  ~Offscreen();

  // False with a reason when EGL gives no context (no driver, no device).
  bool Create(int width, int height, std::string* error);
  // Makes the context current on this thread and binds the framebuffer to draw into.
  bool MakeCurrent();
  // Lets go of the context, so a window's context can be made current on this thread.
  void Release();
  void Bind();
  // Resolves and reads the picture, rows from the top, RGBA.
  std::vector<uint8_t> Read();
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  void* display_ = nullptr;
  void* context_ = nullptr;
  unsigned fbo_ = 0, color_ = 0, depth_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace wob::gles
