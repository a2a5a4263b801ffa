/*
 * Gives OpenGL ES 3 a place to draw without a window: an EGL context on Mesa's surfaceless
 * platform, with framebuffers made of renderbuffers. Drawing goes to the first framebuffer,
 * multisampled where possible; Read resolves it into a second, single-sampled one and copies the
 * pixels out. Create must succeed before the rest is used. MakeCurrent and Release attach the
 * context to the calling thread and detach it again.
 */
#include "backends/gles/Offscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstring>

namespace wob::gles {

Offscreen::~Offscreen() {
  auto dpy = static_cast<EGLDisplay>(display_);
  if (context_) {
    // Deleting GL objects needs their context current. Names still 0 after a Create that stopped
    // early are ignored by the delete calls.
    eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_));
    glDeleteFramebuffers(1, &fbo_);
    glDeleteFramebuffers(1, &resolveFbo_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteRenderbuffers(1, &resolveColor_);
    // A context that is still current would only be marked for destruction, so it is detached
    // first.
    eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(dpy, static_cast<EGLContext>(context_));
  }
  if (dpy) eglTerminate(dpy);
}

bool Offscreen::Create(int width, int height, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  width_ = width;
  height_ = height;
  // This is an extension function, so it is looked up at run time and may be absent.
  auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getDisplay) return fail("EGL has no eglGetPlatformDisplayEXT");
  EGLDisplay dpy = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (dpy == EGL_NO_DISPLAY) return fail("no surfaceless EGL display");
  EGLint major = 0, minor = 0;
  if (!eglInitialize(dpy, &major, &minor))
    return fail("eglInitialize failed on the surfaceless display");
  // Stored as soon as the display is initialised, so the destructor terminates it even if a later
  // step fails.
  display_ = dpy;
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("EGL cannot bind OpenGL ES");
  const EGLint want[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                         EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(dpy, want, &config, 1, &count) || count == 0) config = nullptr;
  const EGLint attrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  // Without a config, the no-config extension still gives a context.
  EGLContext ctx =
      eglCreateContext(dpy, config ? config : EGLConfig(nullptr), EGL_NO_CONTEXT, attrs);
  if (ctx == EGL_NO_CONTEXT) return fail("EGL gives no OpenGL ES 3 context");
  context_ = ctx;
  // There is no surface and so no default framebuffer to show; all drawing goes to the framebuffer
  // objects made below.
  if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx))
    return fail("eglMakeCurrent failed");

  GLint samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &samples);
  // Four samples or none: a limit of 8 gives 4, a limit of 2 gives 0. Colour and depth must use
  // the same number, or the framebuffer is incomplete.
  samples = samples >= 4 ? 4 : 0;
  glGenRenderbuffers(1, &color_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    return fail("offscreen framebuffer incomplete");
  glGenRenderbuffers(1, &resolveColor_);
  glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glGenFramebuffers(1, &resolveFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    return fail("resolve framebuffer incomplete");
  Bind();
  return true;
}

void Offscreen::Bind() {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

std::vector<uint8_t> Offscreen::Read() {
  // glReadPixels cannot read a multisampled framebuffer, so the blit first merges the samples.
  // Such a resolve needs equal rectangles and matching colour formats on both sides.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  size_t stride = static_cast<size_t>(width_) * 4;
  std::vector<uint8_t> bottomUp(stride * static_cast<size_t>(height_));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<uint8_t> out(bottomUp.size());
  // GL returns the bottom row first and the result starts at the top: with height 3, output row 0
  // comes from row 2.
  for (int y = 0; y < height_; ++y) {
    std::memcpy(out.data() + stride * static_cast<size_t>(y),
                bottomUp.data() + stride * static_cast<size_t>(height_ - 1 - y), stride);
  }
  // Puts the drawing framebuffer back, so that later draws don't land in the resolved copy.
  Bind();
  return out;
}

bool Offscreen::MakeCurrent() {
  auto dpy = static_cast<EGLDisplay>(display_);
  // EGL refuses a context that is current on another thread, so that thread has to call Release
  // first.
  if (!context_ ||
      !eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_)))
    return false;
  Bind();
  return true;
}

void Offscreen::Release() {
  if (display_) {
    // Only detaches the context; its objects and contents stay for the next MakeCurrent.
    eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                   EGL_NO_CONTEXT);
  }
}

}  // namespace wob::gles
