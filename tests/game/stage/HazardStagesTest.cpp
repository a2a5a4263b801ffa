#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "app/Autoplay.h"
#include "app/Game.h"
#include "game/meta/SkinManager.h"
#include "game/player/PlayerController.h"
#include "platform/Engine.h"
#include "platform/Store.h"
#include "platform/physics/Rigidbody.h"

// The hazard stages of the real play scene, played by the bot from a store set to each.
namespace wob::test {
namespace {

namespace fs = std::filesystem;

// How fast the figure may go in the second after a reaction. Snow and halls are as tuned on
// the first stages (their squalls carry the figure along); magma tosses it a few metres up.
constexpr float kAfterSnowOrHall = 50;
constexpr float kAfterMagma = 26;
constexpr int kWindowSteps = 50;
constexpr int kStepsToClear = 4000;

struct StageCase {
  int stage;
};

class HazardStage : public ::testing::TestWithParam<StageCase> {
 protected:
  HazardStage() {
    std::string pattern = (fs::temp_directory_path() / "wob-hzstage-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  ~HazardStage() override {
    bot_.reset();
    game_.reset();
    fs::remove_all(dir_);
  }
  Engine& Start(int stage) {
    GameOptions g;
    g.storePath = (dir_ / "progress.db").string();
    game_ = std::make_unique<Game>(g);
    game_->store().SetInt("DLevel", stage);
    Engine& e = game_->engine();
    e.SetLogToStderr(false);
    e.GetTrace().SetCapture(true);
    bot_ = std::make_unique<Autoplay>(e, 1);
    e.SetInputSource(bot_.get());
    e.LoadSceneNow(game_->StartScene());
    return e;
  }
  Rigidbody* Torso(Engine& e) {
    GameObject* sm = e.Find("SkinManager");
    auto* m = sm ? sm->GetComponent<SkinManager>() : nullptr;
    auto* pc = m && m->player ? m->player->GetComponent<PlayerController>() : nullptr;
    return pc && pc->bod ? pc->bod->GetComponent<Rigidbody>() : nullptr;
  }
  static int Count(Engine& e, const std::string& name) {
    int n = 0;
    for (GameObject* o : e.Roots()) n += o->Name() == name && !o->IsDestroyed();
    return n;
  }

  std::unique_ptr<Autoplay> bot_;

 private:
  fs::path dir_;
  std::unique_ptr<Game> game_;
};

// The bot clears each stage at the first attempt, and no reaction on the way throws the
// figure faster than chosen.
TEST_P(HazardStage, TheBotClearsItAndTheFigureStaysWithinItsSpeeds) {
  Engine& e = Start(GetParam().stage);
  size_t seen = 0;
  int snowUntil = -1, magmaUntil = -1, magmas = 0;
  float afterSnow = 0, afterMagma = 0;
  while (bot_->Clears() == 0 && e.GetTime().StepCount() < kStepsToClear) {
    e.RunFrame(1.0f / 60);
    int step = e.GetTime().StepCount();
    const auto& trace = e.GetTrace().Captured();
    for (; seen < trace.size(); ++seen) {
      const auto& r = trace[seen];
      if (r.value("kind", "") != "log") continue;
      std::string text = r.value("text", "");
      if (text == "AAAa" || text == "ASC") snowUntil = step + kWindowSteps;
    }
    int now = Count(e, "Magma");
    if (now > magmas) magmaUntil = step + kWindowSteps;
    magmas = now;
    Rigidbody* torso = Torso(e);
    float v = torso ? torso->Velocity().Magnitude() : 0;
    if (step <= snowUntil) afterSnow = std::max(afterSnow, v);
    if (step <= magmaUntil) afterMagma = std::max(afterMagma, v);
  }
  ASSERT_EQ(bot_->Clears(), 1) << bot_->Summary();
  EXPECT_EQ(bot_->Runs().front().stage, GetParam().stage);
  EXPECT_EQ(bot_->Runs().front().attempts, 1) << bot_->Summary();
  EXPECT_LE(afterSnow, kAfterSnowOrHall);
  EXPECT_LE(afterMagma, kAfterMagma);
}

INSTANTIATE_TEST_SUITE_P(Stages, HazardStage,
                         ::testing::Values(StageCase{13}, StageCase{14}, StageCase{15},
                                           StageCase{16}, StageCase{17}, StageCase{18},
                                           StageCase{19}, StageCase{20}, StageCase{2}),
                         [](const ::testing::TestParamInfo<StageCase>& c) {
                           return "Stage" + std::to_string(c.param.stage);
                         });

// Every component type of the hazards and props appears in the shipped play scene or in a
// resource object it places.
TEST(HazardContent, EveryHazardAndPropComponentIsShipped) {
  std::set<std::string> used;
  auto collect = [&](auto& self, const nlohmann::json& j) -> void {
    if (j.is_object()) {
      if (j.contains("type") && j["type"].is_string()) used.insert(j["type"]);
      for (const auto& [k, v] : j.items()) self(self, v);
    } else if (j.is_array()) {
      for (const auto& v : j) self(self, v);
    }
  };
  fs::path data = WOB_DATA_DIR;
  std::ifstream scene(data / "scenes" / (std::string(Game::kPlayScene) + ".json"));
  collect(collect, nlohmann::json::parse(scene));
  for (const auto& f : fs::directory_iterator(data / "prefabs")) {
    std::ifstream in(f.path());
    collect(collect, nlohmann::json::parse(in));
  }
  for (const char* type :
       {"WaterReaction", "IceController", "SnowballController", "InteractiveObject",
        "MushroomController", "HouseDes", "SweetImpact", "HitPaint", "ChilSphere", "DestroyerBall",
        "AirOutController", "BackRotate", "HitSmoke", "NoiseController", "NewBehaviourScript",
        "CarController", "CarManager", "MeshShatterer"}) {
    EXPECT_TRUE(used.count(type)) << type;
  }
}

}  // namespace
}  // namespace wob::test
