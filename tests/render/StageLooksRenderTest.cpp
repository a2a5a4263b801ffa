#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "app/Game.h"
#include "app/RenderScreenshot.h"
#include "platform/Engine.h"
#include "platform/Store.h"

// The shipped play scene as a player sees it: each look of a stage is its own, and a frame
// stays inside its draw budget on every stage.
namespace wob::test {
namespace {

namespace fs = std::filesystem;

constexpr int kW = 180, kH = 320;
constexpr int kDrawBudget = 60;  // a stage frame, screen included; the shadow pass apart

struct Frame {
  std::vector<uint8_t> rgba;
  gles::RenderStats stats;
  // Pixels whose colour differs by more than a glance would miss.
  int Differs(const Frame& o) const {
    int n = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
      int d = std::abs(rgba[i] - o.rgba[i]) + std::abs(rgba[i + 1] - o.rgba[i + 1]) +
              std::abs(rgba[i + 2] - o.rgba[i + 2]);
      n += d > 60;
    }
    return n;
  }
};

class StageLooksRender : public ::testing::Test {
 protected:
  StageLooksRender() {
    std::string pattern = (fs::temp_directory_path() / "wob-looks-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  ~StageLooksRender() override {
    game_.reset();
    fs::remove_all(dir_);
  }
  // The stage at `level` with the look `look`, a second into the run; false without GLES.
  bool Shoot(int level, int look, Frame* f) {
    game_.reset();
    fs::remove(dir_ / "progress.db");
    GameOptions g;
    g.storePath = (dir_ / "progress.db").string();
    game_ = std::make_unique<Game>(g);
    game_->store().SetInt("DLevel", level);
    game_->store().SetInt("isNewMat", look);
    Engine& e = game_->engine();
    e.SetLogToStderr(false);
    e.LoadSceneNow(game_->StartScene());
    for (int i = 0; i < 60; ++i) e.RunFrame(1.0f / 60);
    // The first frame seen draws everything on its own; the next one batches what held still.
    if (!RenderFrame(e, kW, kH, nullptr, &error_, nullptr)) return false;
    return RenderFrame(e, kW, kH, &f->rgba, &error_, &f->stats);
  }
  std::string error_;

 private:
  fs::path dir_;
  std::unique_ptr<Game> game_;
};

TEST_F(StageLooksRender, EachLookOfAStageIsPlainlyItsOwn) {
  for (int level : {1, 5, 14}) {
    SCOPED_TRACE("stage " + std::to_string(level));
    Frame looks[3];
    for (int k = 0; k < 3; ++k) {
      if (!Shoot(level, k, &looks[k])) GTEST_SKIP() << "no offscreen GLES context: " << error_;
    }
    const int quarter = kW * kH / 4;
    EXPECT_GT(looks[0].Differs(looks[1]), quarter) << "summer and autumn";
    EXPECT_GT(looks[1].Differs(looks[2]), quarter) << "autumn and winter";
    EXPECT_GT(looks[0].Differs(looks[2]), quarter) << "summer and winter";
  }
}

// A squall is seen as snow: its flakes are falling the moment the stage shows.
TEST_F(StageLooksRender, ASquallIsFullOfFallingSnow) {
  for (int level : {2, 4}) {
    Frame f;
    if (!Shoot(level, 0, &f)) GTEST_SKIP() << "no offscreen GLES context: " << error_;
    EXPECT_GE(f.stats.particles, 300) << "stage " << level;
  }
}

TEST_F(StageLooksRender, EveryStageDrawsWithinTheBudget) {
  for (int level = 1; level <= 20; ++level) {
    Frame f;
    if (!Shoot(level, level % 3, &f)) GTEST_SKIP() << "no offscreen GLES context: " << error_;
    EXPECT_LE(f.stats.drawCalls, kDrawBudget)
        << "stage " << level << ": " << f.stats.staticBatches << " batches, "
        << f.stats.dynamicRenderers << " moving, " << f.stats.transparentRenderers
        << " transparent";
    std::cerr << "stage " << level << ": " << f.stats.drawCalls << " draw calls + "
              << f.stats.shadowDrawCalls << " shadow, " << f.stats.triangles << " triangles\n";
  }
}

}  // namespace
}  // namespace wob::test
