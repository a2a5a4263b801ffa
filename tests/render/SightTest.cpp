#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/Autoplay.h"
#include "app/Game.h"
#include "app/RenderScreenshot.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

// The figure stays in sight on every stage: sampled while the bot plays each one, the pixels
// that change when the figure is taken out of the picture are most of those it covers alone.
namespace wob::test {
namespace {

namespace fs = std::filesystem;

constexpr int kW = 180, kH = 320;
constexpr int kStages = 23;
constexpr int kFirstSample = 40, kSampleEvery = 300, kFrames = 1900;
constexpr double kVisible = 0.5;  // share of the figure's own pixels that must show
constexpr int kMinPixels = 40;    // a figure smaller than this on screen is out of view

int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int n = 0;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
    n += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 36;
  }
  return n;
}

class Sight : public ::testing::Test {
 protected:
  Sight() {
    std::string pattern = (fs::temp_directory_path() / "wob-sight-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    dir_ = made ? made : pattern;
  }
  ~Sight() override { fs::remove_all(dir_); }

  bool Draw(Engine& e, std::vector<uint8_t>* rgba) {
    return RenderFrame(e, kW, kH, rgba, &error_, nullptr);
  }
  // Switches the figure's solid renderers (its bubble and face are see-through and stay as
  // they are) or all the others on and off.
  static void Show(Engine& e, const GameObject& figure, bool figureOn, bool restOn) {
    for (Component* c : e.ComponentsInOrder()) {
      auto* r = dynamic_cast<MeshRenderer*>(c);
      if (!r) continue;
      const Material* m = r->material.get();
      bool clear = m && (m->transparent || m->shader == "bubble" || m->color.a < 0.999f);
      bool mine = r->transform().IsChildOf(figure.transform());
      if (mine && clear) continue;
      r->SetEnabled(mine ? figureOn : restOn);
    }
  }
  // The share of the figure's pixels that show in the picture; -1 when it is too small to say.
  double Visible(Engine& e, int* pixels) {
    Camera* cam = Camera::Main(e);
    GameObject* figure = cam ? cam->figure.get() : nullptr;
    if (!figure) return -1;
    std::vector<uint8_t> whole, without, alone, nothing;
    // Both pictures of a pair drawn twice, so batching settles the same way in each.
    bool ok = Draw(e, &whole) && Draw(e, &whole);
    Show(e, *figure, false, true);
    ok = ok && Draw(e, &without) && Draw(e, &without);
    Show(e, *figure, true, false);
    ok = ok && Draw(e, &alone);
    Show(e, *figure, false, false);
    ok = ok && Draw(e, &nothing);
    Show(e, *figure, true, true);
    if (!ok) return -2;
    *pixels = Differing(alone, nothing);
    if (*pixels < kMinPixels) return 0;
    return static_cast<double>(Differing(whole, without)) / *pixels;
  }

  fs::path dir_;
  std::string error_;
};

TEST_F(Sight, TheFigureIsSeenThroughoutEveryStage) {
  for (int stage = 1; stage <= kStages; ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    fs::remove(dir_ / "progress.db");
    GameOptions g;
    g.storePath = (dir_ / "progress.db").string();
    auto game = std::make_unique<Game>(g);
    game->store().SetInt("DLevel", stage);
    game->store().SetInt("TextLevel", 12);  // rivals on every stage
    Engine& e = game->engine();
    e.SetLogToStderr(false);
    Autoplay bot(e, 1);
    e.SetInputSource(&bot);
    e.LoadSceneNow(game->StartScene());
    double worst = 1;
    int samples = 0;
    for (int frame = 1; frame <= kFrames; ++frame) {
      e.RunFrame(1.0f / 60);
      if (frame < kFirstSample || (frame - kFirstSample) % kSampleEvery != 0) continue;
      // The stage is done once cleared or failed: the next load is another picture.
      if (bot.Runs().size() != 1 || bot.Runs().back().clearStep >= 0 || e.SceneLoads() != 1) break;
      int pixels = 0;
      double v = Visible(e, &pixels);
      if (v == -2) GTEST_SKIP() << "no offscreen GLES context: " << error_;
      if (v == -1) continue;
      ++samples;
      worst = std::min(worst, v);
      EXPECT_GE(v, kVisible) << "frame " << frame << ": " << static_cast<int>(v * 100)
                             << " % of the figure's " << pixels << " pixels show";
    }
    std::cerr << "stage " << stage << ": " << samples << " samples, the figure at least "
              << static_cast<int>(worst * 100) << " % in sight\n";
    EXPECT_GT(samples, 0);
    e.SetInputSource(nullptr);
  }
}

}  // namespace
}  // namespace wob::test
