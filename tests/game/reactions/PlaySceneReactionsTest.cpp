/*
 * Plays the real play scene with a bot in place of a finger and checks what happened on the way.
 * The fixture keeps a store in its own temporary folder, starts the game on it and captures the
 * engine's trace; Start has to come first, because the other helpers work on the game it creates.
 * Run drives the frames and hands the engine to a callback, which keeps peaks and flags of states
 * that come and go. The tests then check those together with logged texts, counted sounds and the
 * stored level.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CountingOutput.h"
#include "app/Autoplay.h"
#include "app/Game.h"
#include "game/meta/SkinManager.h"
#include "game/player/FootHandDetection.h"
#include "game/player/JuniorController.h"
#include "game/player/PlayerController.h"
#include "game/player/Push.h"
#include "game/stage/ChilToge.h"
#include "game/stage/TogeController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/fx/Spherify.h"
#include "platform/physics/CapsuleCollider.h"

// The reactions on the real play scene, played by the bot: what a player meets on the first
// stages.
namespace wob::test {
namespace {

namespace fs = std::filesystem;

using test::CountingOutput;

class PlayScene : public ::testing::Test {
 protected:
  // mkdtemp replaces the six X's inside the buffer it is given, so the pattern has to be a
  // writable string; dir_ takes a copy of the resulting path.
  PlayScene() {
    std::string pattern = (fs::temp_directory_path() / "wob-playreact-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  ~PlayScene() override {
    // The game goes first, since its store file lies in the folder that the next line deletes.
    game_.reset();
    fs::remove_all(dir_);
  }
  Engine& Start(int skin = 0) {
    GameOptions g;
    g.storePath = (dir_ / "progress.db").string();
    game_ = std::make_unique<Game>(g);
    // Written before the scene loads, so the scene finds the skin in place. Skin 0 writes nothing
    // and leaves the key absent.
    if (skin != 0) game_->store().SetInt("Skin", skin);
    Engine& e = game_->engine();
    e.SetLogToStderr(false);
    // LogSteps and SceneSteps read captured records, so capture is switched on ahead of the load.
    e.GetTrace().SetCapture(true);
    e.SetService<AudioOutput>(out);
    bot_ = std::make_unique<Autoplay>(e, 1);
    e.SetInputSource(bot_.get());
    e.LoadSceneNow(game_->StartScene());
    return e;
  }
  // Runs frames until `steps` physics steps, calling `watch` after each frame.
  template <class F>
  void Run(int steps, F watch) {
    // The argument is a total, compared with the engine's own count: after Run(1300), a second
    // Run(1300) returns at once.
    Engine& e = game_->engine();
    while (e.GetTime().StepCount() < steps) {
      e.RunFrame(1.0f / 60);
      watch(e);
    }
  }
  int Level() { return game_->store().GetInt("TextLevel", 1); }
  std::vector<int> LogSteps(const std::string& text) {
    std::vector<int> steps;
    // Records without a kind or a text fall back to an empty string and are passed over. A text
    // logged twice in one step gives that step twice.
    for (const auto& r : game_->engine().GetTrace().Captured()) {
      if (r.value("kind", "") == "log" && r.value("text", "") == text) steps.push_back(r["step"]);
    }
    return steps;
  }
  std::vector<int> SceneSteps() {
    std::vector<int> steps;
    for (const auto& r : game_->engine().GetTrace().Captured()) {
      if (r.value("kind", "") == "scene") steps.push_back(r["step"]);
    }
    return steps;
  }
  PlayerController* Player(Engine& e) {
    // A missing manager, player or component ends the chain in null, so the caller has to check
    // the result.
    GameObject* sm = e.Find("SkinManager");
    auto* m = sm ? sm->GetComponent<SkinManager>() : nullptr;
    return m && m->player ? m->player->GetComponent<PlayerController>() : nullptr;
  }

  std::shared_ptr<CountingOutput> out = std::make_shared<CountingOutput>();

 private:
  fs::path dir_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<Autoplay> bot_;
};

TEST_F(PlayScene, TheFirstThreeStagesShowEveryReaction) {
  Start();
  float junior = 0;
  bool handShown = false;
  int sliderSeen = 0;
  // Far from the expected 0, so the last check fails if no slider was sampled.
  float sliderX = 1e9f;
  Run(3000, [&](Engine& en) {
    if (GameObject* shell = en.FindPath("Stages/Stage1/Junior/bod/Shell")) {
      if (shell->ActiveInHierarchy()) {
        junior = std::max(junior, shell->GetComponent<Spherify>()->percentage);
      }
    }
    GameObject* open = en.FindPath("Canvas/HandOpen");
    GameObject* close = en.FindPath("Canvas/HandClose");
    handShown = handShown || (open && open->ActiveSelf()) || (close && close->ActiveSelf());
    GameObject* stage3 = en.FindPath("Stages/Stage3");
    // Level 3 limits the samples to the time this stage is the current one. sliderX is overwritten
    // on each sample, so what remains is the last position seen.
    if (stage3 && stage3->ActiveInHierarchy() && Level() == 3) {
      for (Push* push : stage3->GetComponentsInChildren<Push>()) {
        ++sliderSeen;
        sliderX = push->transform().Position().x;
      }
    }
  });
  ASSERT_GE(Level(), 4) << "the bot clears the first three stages";
  EXPECT_FALSE(LogSteps("AAAa").empty()) << "snow";
  // One kick per figure per load: a retried stage 2 may kick again, a load never twice.
  const std::vector<int> kicks = LogSteps("ASC");
  EXPECT_FALSE(kicks.empty()) << "a hall kick on stage 2";
  const std::vector<int> loads = SceneSteps();
  std::set<size_t> kickedLoads;
  for (int k : kicks) {
    // Counts the loads at or before step k, which numbers the load the kick belongs to. With loads
    // at 0 and 400, a kick at 399 gives 1, while kicks at 400 and 450 both give 2, so the second
    // of those inserts fails.
    const size_t load = std::upper_bound(loads.begin(), loads.end(), k) - loads.begin();
    EXPECT_TRUE(kickedLoads.insert(load).second) << "two hall kicks in one load, at step " << k;
  }
  EXPECT_FALSE(LogSteps("LLLL").empty()) << "bouncing balls";
  EXPECT_GE(out->Count("splash"), 1) << "water";
  EXPECT_GE(out->Count("crush"), 1) << "leaving a trigger";
  EXPECT_EQ(junior, JuniorController::kCeiling) << "the junior breathed with the finger";
  EXPECT_TRUE(handShown);
  EXPECT_GT(sliderSeen, 0);
  EXPECT_NEAR(sliderX, 0, 1e-3f) << "the sliding span reached its place";
}

TEST_F(PlayScene, TheSpikySkinThrowsFireInTheSnow) {
  Engine& e = Start(4);
  int mostFires = 0;
  float mostSpikes = 0;
  Run(1300, [&](Engine& en) {
    int fires = 0;
    // Destroyed objects are left out, so the peak counts fires alive in the same frame, not throws
    // in total.
    for (GameObject* o : en.Roots()) fires += o->Name() == "Fire" && !o->IsDestroyed();
    mostFires = std::max(mostFires, fires);
    if (GameObject* s = en.FindPath("SkinManager/Skin4/bod/Spikes")) {
      mostSpikes = std::max(mostSpikes, s->transform().LocalScale().x);
    }
  });
  PlayerController* pc = Player(e);
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(pc->gameObject().Name(), "Skin4");
  EXPECT_GE(Level(), 2);
  EXPECT_FLOAT_EQ(mostSpikes, 1.0f) << "the spikes came fully out";
  // Every spike child throws one on entering the squall.
  int children = static_cast<int>(pc->gameObject().GetComponentsInChildren<ChilToge>().size());
  // The fixed count guards the next check, which a figure without spikes would pass with zero
  // fires.
  EXPECT_EQ(children, 4);
  EXPECT_GE(mostFires, children);
}

TEST_F(PlayScene, EveryFiguresArmsAndLegsCarryALimbDetector) {
  Engine& e = Start();
  e.RunFrame(1.0f / 60);
  for (int skin = 0; skin < 10; ++skin) {
    GameObject* fig = e.FindPath("SkinManager/Skin" + std::to_string(skin));
    ASSERT_NE(fig, nullptr);
    auto detectors = fig->GetComponentsInChildren<FootHandDetection>(true);
    EXPECT_EQ(detectors.size(), 8u) << "skin " << skin;
    for (FootHandDetection* d : detectors) {
      EXPECT_NE(d->GetComponent<CapsuleCollider>(), nullptr) << d->gameObject().Path();
    }
    // Comparing two booleans checks both directions: skin 4 must have the controller and the other
    // nine must lack it.
    EXPECT_EQ(fig->GetComponent<TogeController>() != nullptr, skin == 4) << "skin " << skin;
  }
}

}  // namespace
}  // namespace wob::test
