/*
 * Loads scenes into a GameContext, advances frames or steps, and checks what the game leaves
 * behind in the store, the event log and the object tree. The stage tests set store keys before
 * the load, because that is when the stored level is turned into one active stage. The keeper
 * tests load the same scene repeatedly and compare weak references taken earlier with what is
 * alive now. The last test starts a run in two ways and follows the prompt and the run's clock.
 */
#include <gtest/gtest.h>

#include <climits>

#include <optional>
#include <string>
#include <vector>

#include "game/GameContext.h"
#include "game/flow/DontDest.h"
#include "game/flow/DontDestFire.h"
#include "game/flow/DontDestroy3.h"
#include "game/flow/StageController.h"
#include "game/player/PlayerController.h"
#include "platform/SceneLoader.h"
#include "platform/ui/Button.h"

namespace wob {
namespace {

using test::GameContext;

// The 1-based index of the one active stage, 0 when none is, -1 when several are.
int ActiveStage(GameContext& h) {
  int found = 0;
  auto& stages = h.Get<StageController>("StageController").StagesX;
  for (size_t i = 0; i < stages.size(); ++i) {
    if (!stages[i]->ActiveSelf()) continue;
    // With stages 2 and 5 active, found is 2 when i reaches 4, so the answer is -1 and not the
    // later stage.
    if (found != 0) return -1;
    found = static_cast<int>(i) + 1;
  }
  return found;
}

TEST(StageFlow, FirstLaunchStartsAtStageOneWithOneStageStart) {
  GameContext h;
  h.Load("Flow");
  h.Steps(200);

  EXPECT_EQ(ActiveStage(h), 1);
  // The default of -1 differs from the expected 0, so an absent key fails instead of passing for
  // skin 0.
  EXPECT_EQ(h.store().GetInt("Skin", -1), 0) << "the catalogue stores the starting skin";
  EXPECT_FALSE(h.store().Find("DLevel")) << "selection alone writes no level";
  std::string segment = h.store().GetString("UserSegment");
  // Either segment is accepted, but the value is spliced into the expected JSON below, so any
  // other text has to end the test here.
  ASSERT_TRUE(segment == "A" || segment == "B") << segment;

  auto opens = h.Events("App_Open");
  auto starts = h.Events("Stage_Start");
  ASSERT_EQ(opens.size(), 1u);
  ASSERT_EQ(starts.size(), 1u);
  // Parameters are an array of pairs, so their order is compared as well as their values.
  EXPECT_EQ(starts[0]["params"],
            nlohmann::json::parse(R"([["User_Segment",")" + segment +
                                  R"("],["isSkin",0],["Skin",0],["Stage",1]])"));

  auto& pc = h.Get<PlayerController>("Figure");
  EXPECT_EQ(pc.isStart, 0) << "no touch, no run";
  EXPECT_EQ(h.Object("BubbleLook").transform().LocalScale(), Vec3::One() * 0.002f);
  EXPECT_EQ(h.store().GetInt("RCount", -1), -1) << "nothing counted";
}

struct Selection {
  std::optional<int> dlevel;  // stored before the load; empty: a fresh install
  int shown;                  // active stage, 0 for none
  std::optional<int> after;   // "DLevel" after the start; empty: still absent
};

class StageSelection : public ::testing::TestWithParam<Selection> {};

TEST_P(StageSelection, ShowsExactlyTheStoredStage) {
  const Selection& c = GetParam();
  GameContext h;
  // The fresh-install case must leave the key absent; storing a default would test a different
  // path.
  if (c.dlevel) h.store().SetInt("DLevel", *c.dlevel);
  // 17 is used by no DLevel case, so finding it in isTNow shows that it came from this key.
  h.store().SetInt("SLevel", 17);
  h.Load("Flow");
  h.Frames(1);

  EXPECT_EQ(ActiveStage(h), c.shown);
  auto stored = h.store().Find("DLevel");
  // Presence is settled first, so the value is read only when there is one. For a stored 13 the
  // key must afterwards hold 2: the wrapped level is written back, not just shown.
  ASSERT_EQ(stored.has_value(), c.after.has_value());
  if (c.after) {
    EXPECT_EQ(stored->intValue, *c.after);
  }
  auto& sc = h.Get<StageController>("StageController");
  EXPECT_EQ(sc.isTNow, 17);
  EXPECT_EQ(sc.nLevel, 12);
}

// Stage 2 is inactive in the scene data; 7 to 9 are never reached by clears, but data may
// still select them. Past the end wraps to the second stage, not the first; 0 or less, never
// written by the game, comes back as the first rather than showing none.
INSTANTIATE_TEST_SUITE_P(ByDLevel, StageSelection,
                         ::testing::Values(Selection{std::nullopt, 1, std::nullopt},
                                           Selection{1, 1, 1}, Selection{2, 2, 2},
                                           Selection{6, 6, 6}, Selection{7, 7, 7},
                                           Selection{12, 12, 12}, Selection{13, 2, 2},
                                           Selection{40, 2, 2}, Selection{0, 1, 1},
                                           Selection{-3, 1, 1}, Selection{INT_MIN, 1, 1}));

// With no stages even level 1 is past the end, so it wraps to 2 as 13 does with twelve stages.
TEST(StageFlow, EmptyStageListRewritesTheLevelOnEveryStart) {
  GameContext h;
  for (int load = 0; load < 2; ++load) {
    // Put back to 1 for each load; otherwise the second round would find the 2 of the first and
    // pass without any write.
    h.store().SetInt("DLevel", 1);
    h.Load("NoStages");
    h.Frames(1);
    EXPECT_EQ(h.store().GetInt("DLevel"), 2);
    // Objects outside the list keep their state.
    EXPECT_TRUE(h.Object("Stage1").ActiveSelf());
    EXPECT_TRUE(h.Object("Stage2").ActiveSelf());
  }
}

TEST(StageFlow, StageStartWaitsForTheSegment) {
  GameContext h;
  h.Load("FlowNoSegment");
  h.Steps(50);
  EXPECT_TRUE(h.Events("Stage_Start").empty());
  EXPECT_EQ(h.Get<StageController>("StageController").hakka, 0);

  // The segment lands from elsewhere between two steps.
  h.store().SetString("UserSegment", "B");
  h.store().SetInt("isSegmented", 1);
  // Read before stepping: the event has to carry the number of the very next step after the
  // segment arrives.
  int next = h.Step();
  h.Steps(1);
  auto starts = h.Events("Stage_Start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]["step"], next);
  EXPECT_EQ(GameContext::Params(starts[0])["User_Segment"], "B");
  // The segment stays set from here on, so a start that only tested for it would log again.
  h.Steps(100);
  EXPECT_EQ(h.Events("Stage_Start").size(), 1u);
}

TEST(StageFlow, EveryLoadLogsOneStageStartAndEveryLaunchOneOpen) {
  GameContext h;
  h.Load("Flow");
  h.Steps(5);
  h.Load("Flow");
  h.Steps(5);
  EXPECT_EQ(h.Events("Stage_Start").size(), 2u);
  EXPECT_EQ(h.Events("App_Open").size(), 2u) << "UserSegment is per scene in this fixture";

  // The counts below are 1, not 3: the event list begins anew with the launch, while the segment
  // is still compared with the stored one.
  h.Relaunch();
  h.Load("Flow");
  h.Steps(5);
  auto open = h.Events("App_Open");
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(GameContext::Params(open[0])["User_Segment"], h.store().GetString("UserSegment"));
  EXPECT_EQ(h.Events("Stage_Start").size(), 1u);
}

// ---------------------------------------------------------------- keepers

struct Keeper {
  const char* object;
  // A function rather than a pointer, so each check reads the static instance as it is after the
  // latest load.
  std::function<Component*()> instance;
};

TEST(Keepers, ReloadedCopiesRemoveThemselvesAndTheKeptOnesStay) {
  GameContext h;
  h.Load("Keepers");
  h.Frames(1);
  std::vector<Keeper> keepers = {
      {"Music", [] { return DontDest::instance.get(); }},
      {"Flames", [] { return DontDestFire::instance.get(); }},
      {"Third", [] { return DontDestroy3::instance.get(); }},
  };
  // Ref turns false once its object is destroyed, which lets the checks after a reload tell a kept
  // object from a replaced one.
  std::vector<Ref<GameObject>> kept;
  for (const Keeper& k : keepers) {
    GameObject& o = h.Object(k.object);
    ASSERT_NE(k.instance(), nullptr) << k.object;
    EXPECT_EQ(&k.instance()->gameObject(), &o) << k.object;
    kept.emplace_back(&o);
  }
  Ref<GameObject> plain = &h.Object("Plain");

  for (int load = 0; load < 2; ++load) {
    h.Load("Keepers");
    h.Frames(1);
    EXPECT_FALSE(plain) << "an object without a keeper goes with its scene";
    for (size_t i = 0; i < keepers.size(); ++i) {
      SCOPED_TRACE(keepers[i].object);
      ASSERT_TRUE(kept[i]);
      EXPECT_EQ(&keepers[i].instance()->gameObject(), kept[i].get());
      EXPECT_TRUE(kept[i]->ActiveInHierarchy());
      // Both root lists are counted: a reloaded copy that failed to remove itself would sit beside
      // the kept one and make 2.
      int copies = 0;
      for (GameObject* r : h.engine().Roots()) copies += r->Name() == keepers[i].object;
      for (GameObject* r : h.engine().KeptRoots()) copies += r->Name() == keepers[i].object;
      EXPECT_EQ(copies, 1);
    }
    EXPECT_NE(h.engine().Find("ThirdChild"), nullptr) << "a kept object keeps its children";
    // The old reference is empty by now; the next round needs this load's object to see it go too.
    plain = &h.Object("Plain");
  }
}

class KeeperPerFile : public ::testing::TestWithParam<const char*> {};

TEST_P(KeeperPerFile, TwoInOneFileAreRefused) {
  GameContext h;
  try {
    h.Load(std::string("Twice") + GetParam());
    // Reached only if the load did not throw. An exception of another type is not caught here and
    // fails the test as well.
    FAIL() << "loaded";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("duplicate keeper"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Second"), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(EachKeeper, KeeperPerFile,
                         ::testing::Values("DontDest", "DontDestFire", "DontDestroy3"));

// ---------------------------------------------------------------- the start control

TEST(StartControl, StartsTheRunOnceAndGoesTheMomentTheRunStarts) {
  // Both ways of starting must end in the same state, so everything after the branch is shared.
  for (bool touchedFirst : {false, true}) {
    SCOPED_TRACE(touchedFirst ? "by the first touch" : "by the control");
    GameContext h;
    h.Load("Flow");
    h.Frames(1);
    auto& pc = h.Get<PlayerController>("Figure");
    Ref<GameObject> control = &h.Object("StartButton");
    if (touchedFirst) {
      // The finger stays down: the prompt must not wait for the release.
      h.Press();
      h.Frames(1);
      ASSERT_EQ(pc.isStart, 1);
    } else {
      // The run starts within the press itself, before any frame; the prompt's removal is checked
      // only after one.
      ASSERT_TRUE(control->GetComponent<Button>()->Press());
      EXPECT_EQ(pc.isStart, 1);
      h.Frames(1);
    }
    EXPECT_FALSE(control) << "the prompt is gone as soon as the run runs";
    EXPECT_EQ(h.engine().Find("StartButton"), nullptr);
    // Moves startbuffer on first, so that a second StartGame resetting it would show as a
    // difference.
    h.Steps(10);
    int buffer = pc.startbuffer;
    pc.StartGame();
    EXPECT_EQ(pc.startbuffer, buffer) << "starting again must not restart the clock";
    h.Steps(1);
    EXPECT_EQ(pc.startbuffer, buffer + 1);
  }
}

}  // namespace
}  // namespace wob
