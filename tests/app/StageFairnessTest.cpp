#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "TempDir.h"

#include "app/Game.h"
#include "app/PersonView.h"
#include "game/flow/StageController.h"
#include "game/player/PlayerController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Store.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace wob {
namespace {

// Holding the stick straight ahead from the start, as a new player reads "up pushes ahead",
// gets through the first stage nearly every time, whatever the run's draws.
TEST(HoldForwardTest, ClearsTheFirstStageFromAlmostEverySeed) {
  test::TempDir dir("wob-forward");
  std::ofstream(dir / "up.txt") << "5 press 0 1\n";
  int clears = 0;
  std::string missed;
  for (int seed = 1; seed <= 12; ++seed) {
    const std::string trace = dir / ("t" + std::to_string(seed) + ".jsonl");
    const std::string command = std::string(WOB_BINARY) + " sim --steps 1200 --seed " +
                                std::to_string(seed) + " --input " + dir / "up.txt" + " --trace " +
                                trace + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(trace);
    bool cleared = false;
    for (std::string line; std::getline(in, line) && !cleared;) {
      auto j = nlohmann::json::parse(line);
      if (j["kind"] == "event" && j["name"] == "Stage_Fail") break;
      cleared = j["kind"] == "event" && j["name"] == "Stage_Clear";
    }
    if (cleared) {
      ++clears;
    } else {
      missed += " " + std::to_string(seed);
    }
  }
  EXPECT_GE(clears, 10) << "seeds that did not clear:" << missed;
}

// A finger held down from the first frame: the run starts and the bubble is full.
class HeldFinger : public InputSource {
 public:
  void Sample(Input& input, int) override {
    input.SetScriptedAxes(std::pair{0.0f, 0.0f});
    input.Feed({true, 540, 340});
  }
};

struct Drop {
  int stage;
  Vec3 at;
};

// Where a figure that left the course comes down beside it: on both sides, a little and well
// off the widest floor there, at points along the whole course, over no floor of the course.
std::vector<Drop> DropsBeside(Engine& engine, int stage) {
  std::vector<Bounds> floors;
  for (BoxCollider* box : PersonView::CourseFloors(engine)) floors.push_back(box->WorldBounds());
  std::vector<Drop> out;
  if (floors.empty()) return out;
  float zMin = 1e9f, zMax = -1e9f;
  for (const Bounds& b : floors) {
    zMin = std::min(zMin, b.min.z);
    zMax = std::max(zMax, b.max.z);
  }
  // Across the course at z: its edges and top, or nothing over a gap.
  auto across = [&](float z, float* left, float* right, float* top) {
    *left = 1e9f;
    *right = -1e9f;
    *top = -1e9f;
    for (const Bounds& b : floors) {
      if (z < b.min.z || z > b.max.z) continue;
      *left = std::min(*left, b.min.x);
      *right = std::max(*right, b.max.x);
      *top = std::max(*top, b.max.y);
    }
    return *top > -1e8f;
  };
  // On top of whatever stands beside the course before the goal (the run-out's walls are
  // past it): a cabin, a house, a parked car.
  GameObject* goal = engine.FindWithTag("Goal");
  const float goalZ = goal ? goal->transform().Position().z : 1e9f;
  GameObject* sc = engine.Find("StageController");
  auto* stages = sc->GetComponent<StageController>();
  for (Collider* c : stages->StagesX[stage - 1]->GetComponentsInChildren<Collider>()) {
    if (c->isTrigger) continue;
    Bounds b = c->WorldBounds();
    Vec3 mid = b.Center();
    float left, right, top;
    if (mid.z < goalZ && across(mid.z, &left, &right, &top) && (mid.x < left || mid.x > right)) {
      out.push_back({stage, {mid.x, b.max.y + 1.5f, mid.z}});
    }
  }
  constexpr int kAlong = 6;
  for (int i = 0; i < kAlong; ++i) {
    float z = zMin + (zMax - zMin) * (i + 0.5f) / kAlong;
    float left, right, top;
    if (!across(z, &left, &right, &top)) continue;
    for (float off : {2.0f, 6.0f}) {
      for (float x : {left - off, right + off}) {
        Vec3 at{x, top + 1.5f, z};
        bool overFloor = std::any_of(floors.begin(), floors.end(), [&](const Bounds& b) {
          return x >= b.min.x && x <= b.max.x && z >= b.min.z && z <= b.max.z;
        });
        if (!overFloor) out.push_back({stage, at});
      }
    }
  }
  return out;
}

// Stages first..last, so that the stages' drops run side by side.
struct StageRange {
  int first, last;
};

class OffCourseTest : public ::testing::TestWithParam<StageRange> {
 protected:
  OffCourseTest() {
    GameOptions options;
    options.storePath = dir / "progress.db";
    game = std::make_unique<Game>(options);
    engine().SetLogToStderr(false);
    engine().SetInputSource(&finger);
  }
  ~OffCourseTest() override {
    engine().SetInputSource(nullptr);
    game.reset();
  }
  Engine& engine() { return game->engine(); }
  void Load(int stage) {
    game->store().SetInt("DLevel", stage);
    engine().LoadSceneNow(Game::kPlayScene);
    for (int f = 0; f < 30; ++f) engine().RunFrame(1.0f / 60);
  }
  PlayerController* Player() {
    GameObject* o = engine().FindWithTag("Player");
    return o ? o->GetComponent<PlayerController>() : nullptr;
  }
  // Puts the whole figure at `at`, at rest, and runs two seconds: the steps until the stage
  // failed, or nothing.
  std::optional<int> StepsToFail(Vec3 at) {
    PlayerController* pc = Player();
    GameObject* root = engine().FindWithTag("Player");
    Vec3 shift = at - pc->bod->transform().Position();
    for (Rigidbody* body : root->GetComponentsInChildren<Rigidbody>()) {
      // A body under another one moves with it.
      GameObject* up = body->gameObject().Parent();
      while (up && !up->GetComponent<Rigidbody>()) up = up->Parent();
      if (!up) body->transform().SetPosition(body->transform().Position() + shift);
      body->SetVelocity(Vec3::Zero());
      body->SetAngularVelocity(Vec3::Zero());
    }
    const int start = engine().GetTime().StepCount();
    while (engine().GetTime().StepCount() - start <= 100) {
      engine().RunFrame(1.0f / 60);
      if (Player() != pc) return std::nullopt;  // reloaded: nothing to say
      if (pc->isFail != 0) return engine().GetTime().StepCount() - start;
    }
    return std::nullopt;
  }

  test::TempDir dir{"wob-offcourse"};
  std::unique_ptr<Game> game;
  HeldFinger finger;
};

// Ground beside the course from which the figure cannot get back would leave it lying there
// until the player gives up; instead every stage fails it within two seconds.
TEST_P(OffCourseTest, AFigureThatLeavesTheCourseFailsWithinTwoSeconds) {
  Load(1);
  auto* sc = engine().Find("StageController")->GetComponent<StageController>();
  const int stages = static_cast<int>(sc->StagesX.size());
  if (stages < GetParam().first) GTEST_SKIP() << "the rotation has " << stages << " stages";
  std::vector<Drop> drops;
  for (int stage = GetParam().first; stage <= std::min(GetParam().last, stages); ++stage) {
    Load(stage);
    std::vector<Drop> beside = DropsBeside(engine(), stage);
    EXPECT_GE(beside.size(), 12u) << "stage " << stage;
    drops.insert(drops.end(), beside.begin(), beside.end());
  }
  std::ostringstream stuck;
  int failed = 0;
  for (const Drop& d : drops) {
    Load(d.stage);
    if (StepsToFail(d.at)) {
      ++failed;
    } else {
      stuck << "stage " << d.stage << " at (" << d.at.x << ", " << d.at.y << ", " << d.at.z
            << ")\n";
    }
  }
  EXPECT_EQ(failed, static_cast<int>(drops.size())) << "no fail within 2 s:\n" << stuck.str();
}

INSTANTIATE_TEST_SUITE_P(Stages, OffCourseTest,
                         ::testing::Values(StageRange{1, 6}, StageRange{7, 12}, StageRange{13, 18},
                                           StageRange{19, 24}, StageRange{25, 30}),
                         [](const ::testing::TestParamInfo<StageRange>& p) {
                           return "stages" + std::to_string(p.param.first) + "to" +
                                  std::to_string(p.param.last);
                         });

}  // namespace
}  // namespace wob
