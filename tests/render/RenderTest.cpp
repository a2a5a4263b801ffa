#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "app/RenderScreenshot.h"
#include "backends/gles/CameraView.h"
#include "backends/gles/Offscreen.h"
#include "backends/gles/TextureCache.h"
#include "platform/Engine.h"
#include "platform/SceneFader.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/fx/Spherify.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Image.h"

namespace wob {
namespace {

constexpr int kW = 270, kH = 480;

struct Rgb {
  int r, g, b;
  int Diff(Rgb o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

struct Picture {
  std::vector<uint8_t> rgba;  // rows from the top
  gles::RenderStats stats;
  // x, y in pixels from the bottom left, as GL counts them.
  Rgb At(int x, int y) const {
    x = std::clamp(x, 0, kW - 1);
    y = std::clamp(kH - 1 - y, 0, kH - 1);
    size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
  Rgb At(Vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
  int CountDifferent(const Picture& o, int threshold = 24) const {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += At(x, y).Diff(o.At(x, y)) > threshold;
    return n;
  }
};

class RenderTest : public ::testing::Test {
 protected:
  RenderTest() : engine(WOB_FIXTURES "/render", nullptr) {
    engine.SetLogToStderr(false);
    engine.LoadSceneNow("RenderStage");
    engine.RunFrame(1.0f / 60);
  }
  // Draws the current frame; the test skips itself when EGL gives no context.
  bool Draw(Picture* p) {
    std::string error;
    if (!RenderFrame(engine, kW, kH, &p->rgba, &error, &p->stats)) {
      skipReason = error;
      return false;
    }
    return true;
  }
  Vec2 Project(Vec3 world) {
    Vec2 px;
    EXPECT_TRUE(gles::CameraView::Of(engine, kW, kH).Project(world, kW, kH, &px));
    return px;
  }
  Engine engine;
  std::string skipReason;
};

#define DRAW_OR_SKIP(p) \
  if (!Draw(&(p))) GTEST_SKIP() << "no offscreen GLES context: " << skipReason

TEST_F(RenderTest, AFrameIsNotBlankAndTheFigureStandsOutAgainstTheSky) {
  // A low camera looking up puts the figure's head against the sky.
  GameObject* cam = engine.Find("Main Camera");
  cam->transform().SetPosition({0, 1.2f, -4});
  cam->transform().SetEulerAngles({-12, 0, 0});
  Picture with, without;
  DRAW_OR_SKIP(with);
  std::set<int> colours;
  for (int y = 0; y < kH; y += 3)
    for (int x = 0; x < kW; x += 3) {
      Rgb c = with.At(x, y);
      colours.insert(c.r / 8 * 1024 + c.g / 8 * 32 + c.b / 8);
    }
  EXPECT_GT(colours.size(), 40u) << "a real picture has many colours";

  Vec2 head = Project(engine.Find("Head")->transform().Position() + Vec3{0, 0.2f, 0});
  ASSERT_GT(head.y, 0);
  ASSERT_LT(head.y, kH);
  engine.Find("Player")->SetActive(false);
  DRAW_OR_SKIP(without);
  Rgb sky = without.At(head);
  EXPECT_GT(sky.b, sky.r) << "behind the head is sky";
  EXPECT_GT(with.At(head).Diff(sky), 60) << "the head is drawn over it";
  EXPECT_GT(with.CountDifferent(without), 400) << "the figure covers a good part of the picture";
}

// Clouds are cut from the sky material's texture: whiter than the sky they cover.
TEST_F(RenderTest, ASkyWithCloudCoverShowsClouds) {
  engine.Find("Main Camera")->transform().SetLocalEulerAngles({-50, 0, 0});
  MaterialPtr sky = RenderSettings::Active(engine)->skybox;
  Picture clear, cloudy;
  DRAW_OR_SKIP(clear);
  sky->texture = "clouds";
  sky->clouds = 0.8f;
  DRAW_OR_SKIP(cloudy);
  int changed = 0, whiter = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      Rgb a = clear.At(x, y), b = cloudy.At(x, y);
      if (b.Diff(a) <= 30) continue;
      ++changed;
      whiter += b.r > a.r && b.r - b.b > a.r - a.b;
    }
  EXPECT_GT(changed, kW * kH / 8) << "clouds over a good part of a view of the sky";
  EXPECT_GT(whiter, changed * 9 / 10);
}

TEST_F(RenderTest, AnInflatedBubbleLooksDifferentFromAFlatOne) {
  auto* sp = engine.Find("Bubble")->GetComponent<Spherify>();
  Picture flat, full;
  sp->percentage = 0;
  DRAW_OR_SKIP(flat);
  sp->percentage = 104;
  DRAW_OR_SKIP(full);
  int changed = full.CountDifferent(flat, 12);
  EXPECT_GT(changed, kW * kH / 50) << "the bubble grows round the figure";
  // The change is round the figure, not somewhere else on the screen.
  Vec2 centre = Project(engine.Find("Bubble")->transform().Position());
  int near = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (full.At(x, y).Diff(flat.At(x, y)) > 12 && std::hypot(x - centre.x, y - centre.y) < 120)
        ++near;
    }
  EXPECT_GT(near, changed * 9 / 10);
}

TEST_F(RenderTest, AStaticStageIsBatchedAndAMovedObjectLeavesItsBatch) {
  // Four hundred boxes of many colours: one look, so a handful of draws.
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 400; ++i) {
    GameObject& b = engine.CreateObject("Box" + std::to_string(i));
    b.transform().SetPosition(
        {-9.5f + static_cast<float>(i % 20), 0.2f, 20 + static_cast<float>(i / 20)});
    b.transform().SetLocalScale({0.6f, 0.4f, 0.6f});
    auto& r = b.AddComponent<MeshRenderer>();
    r.SetColor({static_cast<float>(i % 7) / 7, 0.5f, static_cast<float>(i % 3) / 3, 1});
    boxes.push_back(&b);
  }
  Picture p;
  for (int i = 0; i < 3; ++i) DRAW_OR_SKIP(p);
  EXPECT_LE(p.stats.drawCalls + p.stats.shadowDrawCalls, 200);
  EXPECT_GE(p.stats.batchedRenderers, 400);
  EXPECT_LE(p.stats.staticBatches, 12);

  // The first box jumps in front of the camera, painted pure red.
  GameObject* box = boxes.front();
  Vec3 front{0, 2.6f, -3};
  box->GetComponent<MeshRenderer>()->SetColor({1, 0, 0, 1});
  box->transform().SetPosition(front);
  Picture moved;
  DRAW_OR_SKIP(moved);
  Rgb at = moved.At(Project(front));
  EXPECT_GT(at.r, 120);
  EXPECT_LT(at.g, 60) << "drawn where it is now";
  int rebuilt = moved.stats.batchRebuilds;
  EXPECT_GE(rebuilt, 1) << "its old batch was rebuilt without it";
  Picture again;
  DRAW_OR_SKIP(again);
  EXPECT_EQ(again.stats.batchRebuilds, 0) << "a still stage rebuilds nothing";
}

TEST_F(RenderTest, ColourChangesShowOnBatchedObjects) {
  Picture a, b;
  DRAW_OR_SKIP(a);
  DRAW_OR_SKIP(a);  // now batched
  Vec2 at = Project(engine.Find("CrateA")->transform().Position() + Vec3{0, 0.2f, -0.5f});
  engine.Find("CrateA")->GetComponent<MeshRenderer>()->SetColor({0.1f, 0.2f, 1, 1});
  DRAW_OR_SKIP(b);
  Rgb c = b.At(at);
  EXPECT_GT(c.b, c.r + 40) << "the crate turned blue";
  EXPECT_GT(a.At(at).r, a.At(at).b) << "it was orange";
}

// A renderer made where a destroyed one lived is a new renderer: the old one's batch loses it.
TEST_F(RenderTest, ADestroyedObjectLeavesItsBatchWhenANewOneTakesItsPlace) {
  GameObject* crate = engine.Find("CrateA");
  Vec2 at = Project(crate->transform().Position() + Vec3{0, 0.2f, -0.5f});
  Picture gone;
  crate->SetActive(false);
  DRAW_OR_SKIP(gone);
  crate->SetActive(true);
  Picture batched;
  DRAW_OR_SKIP(batched);
  DRAW_OR_SKIP(batched);
  ASSERT_GT(batched.At(at).Diff(gone.At(at)), 60) << "the crate shows";

  const void* old = crate->GetComponent<MeshRenderer>();
  engine.Destroy(*crate);
  engine.RunFrame(1.0f / 60);
  // Renderers out of sight, until the allocator hands out the freed address again.
  bool reused = false;
  for (int i = 0; i < 32 && !reused; ++i) {
    GameObject& o = engine.CreateObject("Stranger" + std::to_string(i));
    o.transform().SetPosition({40.0f + static_cast<float>(i), 0.5f, -30});
    reused = &o.AddComponent<MeshRenderer>() == old;
  }
  Picture after;
  DRAW_OR_SKIP(after);
  DRAW_OR_SKIP(after);
  EXPECT_LT(after.At(at).Diff(gone.At(at)), 24)
      << "the destroyed crate is not drawn" << (reused ? " (its address was reused)" : "");
}

// What stands between the camera and the figure it keeps in sight is drawn see-through, and
// only while it does; the figure's own parts and what stands aside stay solid.
TEST_F(RenderTest, WhatStandsBeforeTheFigureFadesAndComesBackOnceAside) {
  GameObject* player = engine.Find("Player");
  GameObject* body = engine.Find("Body");
  Camera* cam = engine.Find("Main Camera")->GetComponent<Camera>();
  Vec3 mid = body->transform().Position();
  Vec2 at = Project(mid);
  Picture open;
  DRAW_OR_SKIP(open);
  // A wall right before the lens covers the figure.
  GameObject& wall = engine.CreateObject("Wall");
  wall.transform().SetPosition({0, 2, -4.5f});
  wall.transform().SetLocalScale({3, 3, 0.2f});
  wall.AddComponent<MeshRenderer>().SetColor({0.1f, 0.8f, 0.1f, 1});
  Picture hidden;
  DRAW_OR_SKIP(hidden);
  ASSERT_GT(hidden.At(at).g, hidden.At(at).r + 80) << "the wall hides the figure";

  cam->focus = body;
  cam->figure = player;
  Picture seen;
  for (int i = 0; i < 20; ++i) DRAW_OR_SKIP(seen);  // a fade time of frames
  EXPECT_EQ(seen.stats.faded, 1) << "the wall alone: not the figure, not the ground";
  Rgb through = seen.At(at), figure = open.At(at);
  EXPECT_LT(through.Diff(figure), hidden.At(at).Diff(figure) / 2) << "the figure shows through";

  // Aside, it comes back over the fade time, then joins its batch again.
  wall.transform().SetPosition({2.5f, 1, 4});
  Picture back;
  DRAW_OR_SKIP(back);
  EXPECT_EQ(back.stats.faded, 1) << "still coming back";
  for (int i = 0; i < 16; ++i) DRAW_OR_SKIP(back);
  EXPECT_EQ(back.stats.faded, 0);
  Rgb solid = back.At(Project({2.5f, 1, 3.8f}));
  EXPECT_GT(solid.g, solid.r + 80) << "solid again where it stands now";
  cam->focus = nullptr;
}

// A texture name from data is one plain name inside the data folder; anything else draws as
// the missing texture, even where a file is there to be read.
TEST(TextureCacheTest, TextureNamesStayInsideTheDataFolder) {
  gles::Offscreen context;
  std::string error;
  if (!context.Create(4, 4, &error)) GTEST_SKIP() << "no offscreen GLES context: " << error;
  context.MakeCurrent();
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / "wob-texture-names";
  fs::remove_all(root);
  fs::create_directories(root / "data" / "textures");
  fs::create_directories(root / "outside");
  const unsigned char pixel[] = {0x89, 'P', 'N', 'G'};
  for (const fs::path& f : {root / "data/textures/plain.png", root / "outside/evil.png"}) {
    std::FILE* out = std::fopen(f.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(pixel, 1, sizeof pixel, out);
    std::fclose(out);
  }
  fs::create_symlink(root / "outside/evil.png", root / "data/textures/link.png");
  gles::TextureCache cache((root / "data").string());
  GLuint missing = cache.Get("no_such_texture");
  EXPECT_NE(cache.Get("checker"), missing) << "a generated pattern";
  for (const char* name :
       {"../outside/evil", "../../etc/passwd", "sub/plain", "a\\b", "link", "..", "plain\nx"}) {
    EXPECT_EQ(cache.Get(name), missing) << name;
  }
  std::string nul("plain\0x", 7);
  EXPECT_EQ(cache.Get(nul), missing) << "a NUL inside";
  fs::remove_all(root);
  context.Release();
}

TEST_F(RenderTest, TheFaderVeilsTheWholeFrame) {
  Picture clear, veiled;
  DRAW_OR_SKIP(clear);
  ASSERT_TRUE(engine.Fader().FadeTo("RenderStage", 1.0f));
  for (int i = 0; i < 29; ++i) engine.RunFrame(1.0f / 60);
  DRAW_OR_SKIP(veiled);
  long sum = 0;
  for (int y = 0; y < kH; y += 4)
    for (int x = 0; x < kW; x += 4) {
      Rgb c = veiled.At(x, y);
      sum += c.r + c.g + c.b;
    }
  EXPECT_LT(sum / ((kW / 4) * (kH / 4)), 60) << "nearly black";
}

TEST_F(RenderTest, ScreenElementsDrawWhereTheCanvasPutsThem) {
  Picture p;
  DRAW_OR_SKIP(p);
  // The start control's pill, above its label: 560 x 170 canvas units round (540, 320).
  Rgb pill = p.At(kW / 2, static_cast<int>(320 * 0.25f + 36 * 0.25f));
  EXPECT_GT(pill.r, 200);
  EXPECT_GT(pill.g, 150);
  EXPECT_LT(pill.b, 110);

  // The health bar: 400 units from x = 60, just under the top.
  auto* bar = engine.Find("HPBar")->GetComponent<Image>();
  int y = static_cast<int>((1920 - 300 - 25) * 0.25f);
  int x75 = static_cast<int>((60 + 300) * 0.25f);
  Rgb full = p.At(x75, y);
  EXPECT_GT(full.r, 180);
  EXPECT_LT(full.g, 110);
  bar->fillAmount = 0.5f;
  Picture half;
  DRAW_OR_SKIP(half);
  EXPECT_GT(half.At(x75, y).Diff(full), 60) << "three quarters along, a half-full bar is empty";
  Rgb quarter = half.At(static_cast<int>((60 + 100) * 0.25f), y);
  EXPECT_LT(quarter.Diff(full), 30) << "and a quarter along still filled";

  // The level label, when the font is there.
  engine.Find("LevelLabel")->SetActive(false);
  Picture noLabel;
  DRAW_OR_SKIP(noLabel);
  if (std::filesystem::exists(WOB_FONT_DIR "/DejaVuSans-Bold.ttf")) {
    EXPECT_GT(half.CountDifferent(noLabel), 300) << "the label's letters";
  }
}

// Pixels that differ between two pictures, and the box round them (GL pixels).
struct Changes {
  int count = 0, x0 = kW, y0 = kH, x1 = -1, y1 = -1;
};
Changes ChangesBetween(const Picture& a, const Picture& b) {
  Changes c;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (a.At(x, y).Diff(b.At(x, y)) <= 24) continue;
      ++c.count;
      c.x0 = std::min(c.x0, x);
      c.x1 = std::max(c.x1, x);
      c.y0 = std::min(c.y0, y);
      c.y1 = std::max(c.y1, y);
    }
  return c;
}

// A label waits at scale zero until it pops in ("PERFECT!"): its letters follow the scale of
// its object and of the objects above it, as its rectangle does.
TEST_F(RenderTest, LabelsFollowTheirElementsScaleDownToNothing) {
  if (!std::filesystem::exists(WOB_FONT_DIR "/DejaVuSans-Bold.ttf"))
    GTEST_SKIP() << "no font, no letters";
  GameObject* label = engine.Find("LevelLabel");
  label->SetActive(false);
  Picture none;
  DRAW_OR_SKIP(none);
  label->SetActive(true);
  Picture full;
  DRAW_OR_SKIP(full);
  Changes whole = ChangesBetween(full, none);
  ASSERT_GT(whole.count, 300) << "the label's letters";

  struct Case {
    const char* what;
    Vec3 scale;
    float area;  // of the letters at full size
  } cases[] = {
      {"scaled to nothing", {0, 0, 1}, 0},
      {"flattened", {1, 0, 1}, 0},
      {"half size", {0.5f, 0.5f, 1}, 0.25f},
      {"mirrored at full size", {-1, 1, 1}, 1},
  };
  for (const Case& c : cases) {
    label->transform().SetLocalScale(c.scale);
    Picture p;
    DRAW_OR_SKIP(p);
    Changes got = ChangesBetween(p, none);
    if (c.area == 0) {
      EXPECT_EQ(got.count, 0) << c.what;
      continue;
    }
    EXPECT_NEAR(got.count, whole.count * c.area, whole.count * c.area * 0.35f) << c.what;
    // The label hangs from the top centre: it shrinks towards that point.
    float s = std::fabs(c.scale.y);
    EXPECT_NEAR((got.x0 + got.x1) / 2.0f, (whole.x0 + whole.x1) / 2.0f, 3) << c.what;
    EXPECT_NEAR(got.x1 - got.x0, (whole.x1 - whole.x0) * std::fabs(c.scale.x), 4) << c.what;
    EXPECT_NEAR(got.y1 - got.y0, (whole.y1 - whole.y0) * s, 4) << c.what;
  }
  label->transform().SetLocalScale({1, 1, 1});

  // A control scaled to nothing hides its child label too.
  GameObject* start = engine.Find("StartButton");
  start->SetActive(false);
  Picture noStart;
  DRAW_OR_SKIP(noStart);
  start->SetActive(true);
  start->transform().SetLocalScale({0, 0, 1});
  Picture shrunk;
  DRAW_OR_SKIP(shrunk);
  EXPECT_EQ(ChangesBetween(shrunk, noStart).count, 0) << "no pill and no \"TAP TO START\"";
}

// Water is drawn after the sky: when it is the farthest see-through surface it must still be
// drawn with its own program, not over the sky with the sky's.
TEST_F(RenderTest, AWaterSheetShowsWhereItLiesAndLeavesTheSkyWhole) {
  Picture dry, wet;
  DRAW_OR_SKIP(dry);
  GameObject& sheet = engine.CreateObject("WaterSheet");
  // A thin box on the floor, as stages lay their water.
  sheet.transform().SetPosition({-1.6f, 0.05f, 22});
  sheet.transform().SetLocalScale({3, 0.04f, 6});
  auto& r = sheet.AddComponent<MeshRenderer>();
  r.castShadows = false;
  auto water = std::make_shared<Material>();
  water->color = {0.05f, 0.25f, 0.65f, 0.7f};
  water->transparent = true;
  r.SetSharedMaterial(water);
  DRAW_OR_SKIP(wet);
  ASSERT_GE(wet.stats.transparentRenderers, 2) << "the sheet is farther than the bubble";

  Rgb before = dry.At(Project({-1.6f, 0.05f, 22})), after = wet.At(Project({-1.6f, 0.05f, 22}));
  EXPECT_GT(after.Diff(before), 60) << "the water shows where it lies";
  EXPECT_GT(after.b, after.r + 40) << "in its own colour";

  // Above the horizon nothing changed, and the sky still runs from pale to deep blue.
  int horizon = static_cast<int>(Project({0, 3.2f, 900}).y);
  int changed = 0;
  for (int y = horizon + 8; y < kH; ++y)
    for (int x = 0; x < kW; ++x) changed += wet.At(x, y).Diff(dry.At(x, y)) > 6;
  EXPECT_EQ(changed, 0) << "the sky is whole";
  Rgb low = wet.At(8, horizon + 10), high = wet.At(8, kH - 2);
  EXPECT_GT(low.r, high.r + 30) << "pale at the horizon, deep at the top";
}

// A finger held down shows the stick where it went down.
struct HeldFinger : InputSource {
  void Sample(Input& input, int) override { input.Feed({true, 540, 1000}); }
};

TEST_F(RenderTest, TheJoystickAppearsWhereTheFingerIsDown) {
  // Without a camera the screen is dark, and the stick shows plainly over it.
  engine.Find("Main Camera")->SetActive(false);
  engine.Find("Spare Camera")->SetActive(false);
  Picture up, down;
  DRAW_OR_SKIP(up);
  HeldFinger finger;
  engine.SetInputSource(&finger);
  engine.RunFrame(1.0f / 60);
  DRAW_OR_SKIP(down);
  engine.SetInputSource(nullptr);
  Rgb a = up.At(kW / 2, 250), b = down.At(kW / 2, 250);
  EXPECT_GT(b.r + b.g + b.b, a.r + a.g + a.b + 100) << "the handle is bright white";
  // Far from the finger nothing changed.
  EXPECT_LT(up.At(20, 20).Diff(down.At(20, 20)), 6);
}

TEST_F(RenderTest, ParticlesShowWhilePlaying) {
  Picture before, during;
  DRAW_OR_SKIP(before);
  engine.Find("Spark")->GetComponent<ParticleSystem>()->Play();
  for (int i = 0; i < 10; ++i) engine.RunFrame(1.0f / 60);
  DRAW_OR_SKIP(during);
  EXPECT_GT(during.CountDifferent(before), 80);
  EXPECT_GT(during.stats.particles, 20);
}

TEST_F(RenderTest, AScreenshotIsAReadablePngOfTheGamesWindowSize) {
  std::string path = (std::filesystem::temp_directory_path() / "wob-render-test.png").string();
  std::filesystem::remove(path);
  std::string error;
  if (!RenderScreenshot(engine, path, &error))
    GTEST_SKIP() << "no offscreen GLES context: " << error;
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  std::set<uint32_t> colours;
  for (int i = 0; i < w * h; i += 97) colours.insert(reinterpret_cast<uint32_t*>(data)[i]);
  stbi_image_free(data);
  EXPECT_GT(colours.size(), 20u);
  std::filesystem::remove(path);
  EXPECT_FALSE(RenderScreenshot(engine, "/no/such/folder/shot.png", &error));
  EXPECT_NE(error.find("/no/such/folder"), std::string::npos);
}

}  // namespace
}  // namespace wob
