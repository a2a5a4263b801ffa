/*
 * Turns the canvases, joystick, fade veil and ad screens of a frame into quads and draws them in
 * that order, later over earlier, as depth testing is off. The Draw functions work out places in
 * canvas units, multiply by a scale and pass pixels to Quad, with the origin at the bottom left.
 * Quad only queues vertices in verts_; Flush sends them when the texture changes and once at the
 * end of Render. Init must have run first, and Render sets up the GL state and the shared held_
 * and stats_ that the others rely on.
 */
#include "backends/gles/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "backends/gles/Shaders.h"
#include "platform/Engine.h"
#include "platform/SceneFader.h"
#include "platform/sdk/AdScreen.h"
#include "platform/ui/AdLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenInput.h"
#include "platform/ui/Text.h"

namespace wob::gles {

// The vertex array remembers vbo_ and these offsets, so Flush has only to bind it. The locations
// and sizes must match the inputs of kUiVertex.
void UiRenderer::Init() {
  program_.Build("ui", shaders::kUiVertex, shaders::kUiFragment);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  auto stride = static_cast<GLsizei>(sizeof(Vert));
  // With a buffer bound, GL reads this pointer argument as a byte offset into it.
  auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vert, pos)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vert, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vert, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vert, shape)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vert, extra)));
  glBindVertexArray(0);
}

// Queues one rectangle in pixels. What radius means depends on the kind: corner radius for kRound,
// rim thickness for kRing. Empty or invisible quads are dropped here, before they can force a
// texture change.
void UiRenderer::Quad(float x, float y, float w, float h, Color c, Kind kind, float radius,
                      int fill, float amount, GLuint texture, float u0, float v0, float u1,
                      float v1, float outline) {
  if (w <= 0.01f || h <= 0.01f || c.a <= 0.001f) return;
  // Plain shapes never sample the texture, so they join whatever batch is open. Queueing an image
  // with texture A, a rectangle, then an image with texture B flushes once, just before B, and
  // keeps the drawing order.
  if (texture && batchTexture_ && texture != batchTexture_) Flush();
  if (texture) batchTexture_ = texture;
  // Only text reads the u and v arguments. Other kinds get 0 to 1 across the quad, which the fill
  // and distance tests in the shader depend on.
  bool atlas = kind == kText;
  float uv[4][2] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};  // text: v0 is the glyph's top
  float local[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  float px[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  Vert q[4];
  for (int i = 0; i < 4; ++i) {
    const float* t = atlas ? uv[i] : local[i];
    q[i] = Vert{{px[i][0], px[i][1]},
                {t[0], t[1]},
                {c.r, c.g, c.b, c.a},
                {static_cast<float>(kind), radius, static_cast<float>(fill), amount},
                {w, h, outline, 0}};
  }
  // Two triangles sharing the diagonal from corner 0 to corner 2, written out in full because the
  // draw uses no index buffer.
  for (int i : {0, 1, 2, 0, 2, 3}) verts_.push_back(q[i]);
}

void UiRenderer::Flush() {
  if (verts_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  size_t bytes = verts_.size() * sizeof(Vert);
  // The buffer only ever grows. A smaller batch overwrites its front, and the vertex count in the
  // draw keeps the stale rest from being read.
  if (bytes > vboBytes_) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), verts_.data(), GL_STREAM_DRAW);
    vboBytes_ = bytes;
  } else {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts_.data());
  }
  glActiveTexture(GL_TEXTURE0);
  // A batch of plain shapes still gets a valid texture bound to the sampler. Get may upload and
  // bind on first use, but it finishes before this bind takes effect.
  glBindTexture(GL_TEXTURE_2D, batchTexture_ ? batchTexture_ : textures_.Get("white"));
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts_.size()));
  glBindVertexArray(0);
  if (stats_) ++stats_->drawCalls;
  // Both are reset together: a texture id left behind would make the next batch flush needlessly.
  verts_.clear();
  batchTexture_ = 0;
}

// Chooses a shape by sprite name; a name that is not one of the built-in shapes is looked up as a
// texture. The rectangle comes in canvas units, and elementScale is used only for corner and rim
// sizes.
void UiRenderer::DrawImage(const Image& image, const Rect& r, float scale, Vec2 elementScale) {
  Color c = image.color;
  // The control under the finger darkens, so a press is seen.
  if (held_ == &image.gameObject()) c = {c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, c.a};
  int fill = 0;
  if (image.fillMethod == "horizontal") fill = 1;
  if (image.fillMethod == "vertical") fill = 2;
  if (image.fillMethod == "radial") fill = 3;
  float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
  // A fill amount of zero would still leave a line of pixels at the edge in principle, so nothing
  // is queued at all.
  if (fill && amount <= 0) return;
  float x = r.x * scale, y = r.y * scale, w = r.width * scale, h = r.height * scale;
  // Corners and rims shrink with the element, so a control popping in keeps its shape.
  float detail = scale * std::min(std::fabs(elementScale.x), std::fabs(elementScale.y));
  const std::string& s = image.sprite;
  if (s.empty()) {
    Quad(x, y, w, h, c, kRect, 0, fill, amount);
  } else if (s == "round") {
    // With a scale of 0.5 and an unscaled element the radius is 18 pixels; the shader caps it on
    // small boxes.
    Quad(x, y, w, h, c, kRound, 36 * detail, fill, amount);
  } else if (s == "pill") {
    // Taken from the final pixel size, so it needs no detail factor.
    Quad(x, y, w, h, c, kRound, std::min(w, h) / 2, fill, amount);
  } else if (s == "circle") {
    Quad(x, y, w, h, c, kCircle, 0, fill, amount);
  } else if (s == "ring") {
    Quad(x, y, w, h, c, kRing, 14 * detail, fill, amount);
  } else {
    Quad(x, y, w, h, c, kTexture, 0, fill, amount, textures_.Get(s));
  }
}

void UiRenderer::DrawText(const Text& text, const Rect& r, float scale, Vec2 elementScale) {
  DrawLabel({text.text, text.fontSize, text.color, text.alignment, text.outline}, r, scale,
            elementScale);
}

// Lays out lines from the top down, as a block centred vertically in the rectangle. Alignment
// other than "center" or "right" starts at the left edge. Long lines are not wrapped or clipped.
void UiRenderer::DrawLabel(const Label& label, const Rect& r, float scale, Vec2 elementScale) {
  if (!font_.Loaded() || label.text.empty() || label.color.a <= 0.001f) return;
  // The letters scale with the element, as its rectangle does: a label tweened up from zero
  // (the "PERFECT!" punch) stays hidden until it grows.
  float sx = std::fabs(elementScale.x), sy = std::fabs(elementScale.y);
  if (sx < 1e-4f || sy < 1e-4f) return;
  // Converts from the size the glyphs were baked at to pixels; hs and vs then stretch the two axes
  // separately.
  float s = label.fontSize * scale / Font::kBakeSize;
  float hs = s * sx, vs = s * sy;
  std::vector<std::string_view> lines;
  std::string_view rest = label.text;
  // The piece after the last newline is kept even when empty, so "a\\n" counts as two lines and
  // sits half a line higher than "a".
  while (true) {
    size_t nl = rest.find('\n');
    lines.push_back(rest.substr(0, nl));
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  float lineH = font_.LineHeight() * vs;
  // The y axis points up, so the top is the centre plus half the block. With two lines of 40
  // pixels the top is 40 above the centre, and the baselines lie at descent and descent - 40 from
  // the centre.
  float top = (r.y + r.height / 2) * scale + lineH * static_cast<float>(lines.size()) / 2;
  float descent = (font_.LineHeight() - font_.Ascent()) * vs;
  for (size_t i = 0; i < lines.size(); ++i) {
    float width = font_.Measure(lines[i]) * hs;
    float pen = r.x * scale;
    if (label.alignment == "center") pen = (r.x + r.width / 2) * scale - width / 2;
    if (label.alignment == "right") pen = (r.x + r.width) * scale - width;
    float baseline = top - static_cast<float>(i + 1) * lineH + descent;
    for (char ch : lines[i]) {
      // Text is read byte by byte; the cast keeps bytes above 127 from becoming negative. One
      // without a glyph is skipped and takes no width.
      const Font::Glyph* g = font_.Find(static_cast<unsigned char>(ch));
      if (!g) continue;
      // A glyph without a box, such as a space, draws nothing but must still move the pen.
      if (g->x1 > g->x0) {
        Quad(pen + g->x0 * hs, baseline - g->y1 * vs, (g->x1 - g->x0) * hs, (g->y1 - g->y0) * vs,
             label.color, kText, 0, 0, 1, font_.Texture(), g->u0, g->v0, g->u1, g->v1,
             label.outline ? 1.0f : 0.0f);
      }
      pen += g->advance * hs;
    }
  }
}

// Draws the base first and the handle over it. With a handleRange of 100 and scale 1 the base has
// radius 115 and the handle 48, so a handle pushed to 1 reaches 148 and overlaps the rim.
void UiRenderer::DrawJoystick(const FloatingJoystick& j, float scale) {
  if (!j.Visible()) return;
  float range = std::max(j.handleRange, 1.0f);
  auto [h, v] = j.Axes();
  float bx = j.BaseX() * scale, by = j.BaseY() * scale;
  float baseR = range * 1.15f * scale, handleR = range * 0.48f * scale;
  // A dark disc with a light rim reads on bright snow and on dark water alike.
  Quad(bx - baseR, by - baseR, baseR * 2, baseR * 2, {0.05f, 0.08f, 0.15f, 0.22f}, kCircle);
  Quad(bx - baseR, by - baseR, baseR * 2, baseR * 2, {1, 1, 1, 0.75f}, kRing, 5 * scale);
  float hx = bx + h * range * scale, hy = by + v * range * scale;
  // The dark disc is 4 canvas units wider than the white one above it, which leaves a thin
  // outline.
  float edge = handleR + 4 * scale;
  Quad(hx - edge, hy - edge, edge * 2, edge * 2, {0.05f, 0.08f, 0.15f, 0.3f}, kCircle);
  Quad(hx - handleR, hy - handleR, handleR * 2, handleR * 2, {1, 1, 1, 0.92f}, kCircle);
}

// Works in canvas units throughout; box and say do the conversion to pixels. The held target only
// darkens the matching control.
void UiRenderer::DrawAds(const AdScreenState& s, float scale, Vec2 canvas, AdLayout::Target held) {
  using Target = AdLayout::Target;
  auto box = [&](const Rect& r, Color c, Kind kind, float radius = 0) {
    Quad(r.x * scale, r.y * scale, r.width * scale, r.height * scale, c, kind, radius * scale);
  };
  auto say = [&](const std::string& text, float size, Color c, const Rect& r,
                 std::string_view align = "center", bool outline = true) {
    DrawLabel({text, size, c, align, outline}, r, scale, {1, 1});
  };
  auto dim = [](Color c, bool pressed) {
    return pressed ? Color{c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, c.a} : c;
  };
  const Color white{1, 1, 1, 1}, ink{0.12f, 0.12f, 0.18f, 1}, grey{0.45f, 0.47f, 0.55f, 1};

  if (s.bannerShown) {
    Rect strip = AdLayout::BannerStrip(s.bannerPosition, canvas);
    if (s.bannerBackground.a > 0.01f) box(strip, s.bannerBackground, kRect);
    Rect b = AdLayout::Banner(s.bannerPosition, canvas);
    box(b, dim({0.97f, 0.97f, 0.93f, 1}, held == Target::Banner), kRect);
    Rect badge{b.x + 14, b.y + b.height - 50, 72, 36};
    box(badge, {1, 0.78f, 0.2f, 1}, kRound, 8);
    say("Ad", 26, ink, badge, "center", false);
    say("TEST BANNER", 56, ink, {b.x, b.y + b.height * 0.38f, b.width, b.height * 0.55f}, "center",
        false);
    say("Local Test Network", 30, grey, {b.x, b.y + 8, b.width, b.height * 0.35f}, "center", false);
  }
  // The banner is independent of a full-screen ad, so this exit comes after it.
  if (!s.showing) return;

  // A full-screen ad covers the game and the banner alike.
  bool rewarded = s.format == AdFormat::Rewarded;
  box(AdLayout::FullScreen(canvas), {0.06f, 0.07f, 0.11f, 1}, kRect);
  // On a 1080 by 1920 canvas the width is min(960, 900) = 900 and the height min(1056, 1050) =
  // 1050, which puts the panel at (90, 435).
  float pw = std::min(canvas.x - 120, 900.0f), ph = std::min(canvas.y * 0.55f, 1050.0f);
  Rect panel{(canvas.x - pw) / 2, (canvas.y - ph) / 2, pw, ph};
  Color tone = rewarded ? Color{0.52f, 0.36f, 0.96f, 1} : Color{1, 0.58f, 0.2f, 1};
  box(panel, dim(tone, held == Target::Ad), kRound, 48);
  say("TEST AD", 150, white, {panel.x, panel.y + ph * 0.55f, pw, ph * 0.3f});
  say(rewarded ? "REWARDED VIDEO" : "INTERSTITIAL", 70, white,
      {panel.x, panel.y + ph * 0.4f, pw, ph * 0.15f});
  say("Tap the ad to learn more", 42, {1, 1, 1, 0.85f}, {panel.x, panel.y + 40, pw, 90}, "center",
      false);
  say("Local Test Network", 44, {0.75f, 0.78f, 0.88f, 1}, {0, panel.y - 150, canvas.x, 100});

  // Rounds up, so 2.2 shows 3. The small subtraction stops a float just above a whole number, such
  // as 3.0005, from showing 4.
  auto seconds = [](float t) { return std::to_string(static_cast<int>(std::ceil(t - 1e-3f))); };
  // Stays empty for an interstitial that can be closed; DrawLabel then draws nothing.
  std::string status;
  if (rewarded) {
    status = s.rewardEarned ? "Reward earned!" : "Reward in " + seconds(s.secondsLeft) + " s";
  } else if (!s.closeVisible) {
    status = "Ad ends in " + seconds(s.secondsLeft) + " s";
  }
  // Worked out even while the control is hidden, as the status line shares its row and ends 40
  // units to its left.
  Rect close = AdLayout::CloseControl(canvas);
  say(status, 58, rewarded && s.rewardEarned ? Color{0.55f, 1, 0.55f, 1} : white,
      {60, close.y, close.x - 100, close.height}, "left");
  if (s.closeVisible) {
    box(close, dim({0, 0, 0, 0.6f}, held == Target::Close), kCircle);
    box(close, white, kRing, 7);
    say("X", 80, white, close, "center", false);
  } else {
    // Where the close control will come, a faint ring keeps the corner from surprising.
    box(close, {1, 1, 1, 0.25f}, kRing, 5);
  }
}

// Draws an object and then its children, so children lie above their parent and later siblings
// above earlier ones. An inactive object hides its whole subtree; a disabled component hides only
// itself.
void UiRenderer::DrawObject(GameObject& o, float scale, Vec2 canvasSize) {
  if (!o.ActiveInHierarchy()) return;
  bool element = false;
  Rect r;
  Vec2 elementScale{1, 1};
  // The rectangle is computed at most once per object, and not at all for one without an enabled
  // image or text.
  auto place = [&] {
    if (element) return;
    element = true;
    r = RectTransform::RectOf(o, canvasSize);
    elementScale = RectTransform::ScaleOf(o);
  };
  for (auto& c : o.Components()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* img = dynamic_cast<Image*>(c.get())) {
      place();
      DrawImage(*img, r, scale, elementScale);
    } else if (auto* txt = dynamic_cast<Text*>(c.get())) {
      place();
      DrawText(*txt, r, scale, elementScale);
    }
  }
  for (Transform* child : o.transform().Children())
    DrawObject(child->gameObject(), scale, canvasSize);
}

void UiRenderer::Render(Engine& engine, int width, int height, RenderStats& stats) {
  stats_ = &stats;
  screenW_ = width;
  screenH_ = height;
  verts_.clear();
  batchTexture_ = 0;
  held_ = nullptr;
  if (auto* input = engine.Service<ScreenInput>()) {
    if (Button* b = input->Held()) held_ = &b->gameObject();
  }
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that the target's coverage is kept: half-clear over opaque gives
  // 0.5 + 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  glUniform2f(program_.Uniform("u_screen"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(program_.Uniform("u_tex"), 0);

  std::vector<Canvas*> canvases;
  for (Component* c : engine.ComponentsInOrder()) {
    auto* canvas = dynamic_cast<Canvas*>(c);
    // A canvas inside another one draws with its parent.
    if (canvas && canvas->IsActiveAndEnabled() &&
        !(canvas->gameObject().Parent() &&
          canvas->gameObject().Parent()->GetComponentInParent<Canvas>()))
      canvases.push_back(canvas);
  }
  // The stable sort keeps canvases of equal sortingOrder in the engine's order, so they don't swap
  // between frames.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* canvas : canvases) {
    float scale = Canvas::ScaleFor(static_cast<float>(width), static_cast<float>(height),
                                   canvas->matchWidthOrHeight);
    // At 1080 by 2400 pixels and a scale of 1.5 the canvas measures 720 by 1600 units.
    Vec2 size{static_cast<float>(width) / scale, static_cast<float>(height) / scale};
    DrawObject(canvas->gameObject(), scale, size);
  }
  // The stick sits above every canvas, in the pointer's own canvas units.
  float pointerScale = Canvas::ScaleFor(static_cast<float>(width), static_cast<float>(height));
  for (Component* c : engine.ComponentsInOrder()) {
    if (auto* js = dynamic_cast<FloatingJoystick*>(c)) DrawJoystick(*js, pointerScale);
  }
  float veil = engine.Fader().Opacity();
  if (veil > 0) {
    Quad(0, 0, static_cast<float>(width), static_cast<float>(height), {0.02f, 0.02f, 0.05f, veil},
         kRect);
  }
  // The ad SDK's own screens lie above the game's, fader included.
  if (auto* ads = engine.Service<AdScreen>()) {
    auto* input = engine.Service<ScreenInput>();
    DrawAds(ads->State(), pointerScale,
            Canvas::SizeFor(static_cast<float>(width), static_cast<float>(height)),
            input ? input->HeldAd() : AdLayout::Target::None);
  }
  // Sends the last batch, which must happen while blending is on and stats_ is still set.
  Flush();
  glDisable(GL_BLEND);
  // The counters belong to the caller, so the pointer is not kept past this call.
  stats_ = nullptr;
}

}  // namespace wob::gles
