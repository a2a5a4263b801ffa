/*
 * Checks which analytics events the game reports, what they carry, and how an install gets its
 * user segment. Most tests fill the store, load a small scene, call the manager or let the scene's
 * components run, then read back the events and logs that AdsWorld collected. Two tests build the
 * Engine by hand instead, one to go without an installed SDK and one to control the random seed.
 * Store values meant to affect the launch must be written before the scene is loaded.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ads/AdsWorld.h"
#include "game/ads/AnalyticsManager.h"
#include "game/ads/UserSegment.h"

namespace wob {
namespace {

using adstest::AdsWorld;
using adstest::TempDir;

// Call this only after loading a scene that holds the manager, since the result of Find is
// dereferenced directly.
AnalyticsManager& Manager(AdsWorld& w) {
  return *AnalyticsManager::Find(w.engine());
}

// Every event with a store of known values: the name, and the parameters in their order.
TEST(AnalyticsManagerTest, EveryEventListsItsParametersInItsOwnOrder) {
  AdsWorld w;
  Store& s = w.store();
  // The numbers all differ, so a parameter filled from the wrong key shows up in the comparison.
  s.SetString("UserSegment", "B");
  s.SetInt("isSkin", 1);
  s.SetInt("Skin", 3);
  s.SetInt("TextLevel", 5);
  s.SetInt("RCount", 4);
  s.SetInt("FailCount", 2);
  w.Load("AnalyticsOnly");

  // Each fragment is compact JSON exactly as dump() prints it, so comparing text checks names,
  // order and type together: 5 and "5" would not match.
  const std::string seg = R"(["User_Segment","B"])", isSkin = R"(["isSkin",1])",
                    skin = R"(["Skin",3])", stage = R"(["Stage",5])", rc = R"(["Release_Count",4])",
                    fc = R"(["Fail_Count",2])";
  // A size above 1 means something already follows the opening bracket, so a comma goes before
  // every item but the first.
  auto list = [](std::initializer_list<std::string> items) {
    std::string out = "[";
    for (const std::string& i : items) out += (out.size() > 1 ? "," : "") + i;
    return out + "]";
  };
  // In the calls that take a result code, 0 is reported as CanWatch "true" and the other codes
  // tried as "false". Watch_Reward also moves isSkin between its two outcomes, so the expected
  // lists can't be shared.
  struct Case {
    std::function<void(AnalyticsManager&)> call;
    std::string name;
    std::string params;
  } cases[] = {
      {[](auto& m) { m.AddOpen(); }, "App_Open", list({isSkin, seg})},
      {[](auto& m) { m.StageStart(); }, "Stage_Start", list({seg, isSkin, skin, stage})},
      {[](auto& m) { m.StageClear(); }, "Stage_Clear", list({seg, stage, isSkin, rc, skin, fc})},
      {[](auto& m) { m.GetPerfect(); }, "Get_Perfect", list({seg, stage, isSkin, rc, skin, fc})},
      {[](auto& m) { m.StageFail(); }, "Stage_Fail", list({seg, skin, isSkin, stage})},
      {[](auto& m) { m.StageRestart(); }, "Stage_Restart", list({seg, skin, isSkin, stage})},
      {[](auto& m) { m.WatchInste(0); }, "Watch_Inste",
       list({seg, skin, stage, isSkin, R"(["CanWatch","true"])"})},
      {[](auto& m) { m.WatchInste(1); }, "Watch_Inste",
       list({seg, skin, stage, isSkin, R"(["CanWatch","false"])"})},
      {[](auto& m) { m.WatchInsteRestart(0); }, "Watch_Inste_Restart",
       list({seg, skin, stage, isSkin, R"(["CanWatch","true"])"})},
      {[](auto& m) { m.WatchInsteRestart(2); }, "Watch_Inste_Restart",
       list({seg, skin, stage, isSkin, R"(["CanWatch","false"])"})},
      {[](auto& m) { m.StartWatchReward(0, 7); }, "Watch_Reward",
       list({seg, skin, stage, isSkin, R"(["GetSkin",7])", R"(["CanWatch","true"])"})},
      {[](auto& m) { m.StartWatchReward(1, 7); }, "Watch_Reward",
       list({seg, isSkin, skin, stage, R"(["GetSkin",7])", R"(["CanWatch","false"])"})},
      {[](auto& m) { m.GetReward(4); }, "Get_Skin_ByReward",
       list({seg, skin, stage, R"(["GetSkin",4])", R"(["CanWatch","true"])"})},
      {[](auto& m) { m.InitialOpenSkinCanvavs(); }, "Initial_Open_Skin", list({seg, skin, stage})},
      {[](auto& m) { m.OpenSkinCanvavs(); }, "Open_Skin", list({seg, skin, stage})},
      {[](auto& m) { m.HitObject(); }, "Hit_Object", list({seg, skin, stage})},
  };
  for (const Case& c : cases) {
    // Events pile up across the cases in one world. Requiring exactly one more ensures that back()
    // belongs to this call and not to an earlier one.
    size_t before = w.Events().size();
    c.call(Manager(w));
    auto events = w.Events();
    ASSERT_EQ(events.size(), before + 1) << c.name;
    EXPECT_EQ(events.back()["name"], c.name);
    EXPECT_EQ(events.back()["params"].dump(), c.params) << c.name;
  }
}

TEST(AnalyticsManagerTest, AnEmptyStoreReportsTheDefaultsAndValuesAreReadAtTheReport) {
  AdsWorld w;
  w.Load("AnalyticsOnly");
  Manager(w).StageStart();
  EXPECT_EQ(w.Events().back()["params"].dump(),
            R"([["User_Segment",""],["isSkin",0],["Skin",0],["Stage",1]])");
  // The stage changes between two reports with no reload, so only a fresh read of the store can
  // give 6.
  w.store().SetInt("TextLevel", 6);
  Manager(w).StageFail();
  EXPECT_EQ(adstest::Param(w.Events().back(), "Stage"), 6) << "nothing is cached";
}

TEST(AnalyticsManagerTest, WithoutAnAnalyticsSdkEventsStillReachTheTrace) {
  // Declaration order matters: the engine holds a raw pointer to the store, and the store's file
  // lies in the folder, so they must be destroyed in the reverse order.
  TempDir dir;
  auto store = Store::Open(dir / "store.db");
  Engine engine(WOB_FIXTURES "/ads", store.get());
  engine.SetLogToStderr(false);
  // Capture has to be on before the event is raised, because the test reads the record back from
  // memory.
  engine.GetTrace().SetCapture(true);
  engine.LoadSceneNow("AnalyticsOnly");
  AnalyticsManager::Find(engine)->HitObject();
  ASSERT_FALSE(engine.GetTrace().Captured().empty());
  EXPECT_EQ(engine.GetTrace().Captured().back()["name"], "Hit_Object");
}

// One creation of UserSegment per launch, with the store as each launch finds it.
TEST(UserSegmentTest, DrawsOnceAndLogsAppOpenOnEveryCreation) {
  struct Case {
    std::string stored;  // "UserSegment" before the launch; empty: never segmented
    bool draws;
  } cases[] = {{"", true}, {"A", false}, {"B", false}, {"Z", false}};
  for (const Case& c : cases) {
    AdsWorld w;
    // The segment and its isSegmented mark are written as a pair; the first case leaves both
    // unset, as on a new install.
    if (!c.stored.empty()) {
      w.store().SetString("UserSegment", c.stored);
      w.store().SetInt("isSegmented", 1);
    }
    w.Load("Analytics");
    std::string segment = w.store().GetString("UserSegment");
    int segmentLines = 0;
    // Searching with rfind from position 0 can match only at the start, so this counts lines of
    // any segment, and the check below then ties the one line to the stored value.
    for (const auto& l : w.Logs()) segmentLines += l.rfind("SEGMENT:", 0) == 0 ? 1 : 0;
    EXPECT_EQ(segmentLines, c.draws ? 1 : 0) << c.stored;
    if (c.draws) {
      EXPECT_TRUE(segment == "A" || segment == "B") << segment;
      EXPECT_EQ(w.LogCount("SEGMENT:" + segment), 1);
    } else {
      EXPECT_EQ(segment, c.stored);
    }
    EXPECT_EQ(w.store().GetInt("isSegmented"), 1);
    EXPECT_EQ(w.engine().Find("Segment")->GetComponent<UserSegment>()->Segment, segment);
    auto opens = w.Events("App_Open");
    ASSERT_EQ(opens.size(), 1u);
    // This holds only if the segment is settled before App_Open is reported.
    EXPECT_EQ(adstest::Param(opens[0], "User_Segment"), segment) << "App_Open carries it";

    // A later creation (the next load) draws nothing and opens again.
    w.Load("Analytics");
    // The count is 2 because the world keeps the first load's event as well.
    EXPECT_EQ(w.Events("App_Open").size(), 2u);
    EXPECT_EQ(w.store().GetString("UserSegment"), segment);
  }
}

// A stored segment the game never draws (a hand edit, a damaged value, 200 KB of text) reads as
// no segment, said once in the log, and no event carries it.
TEST(UserSegmentTest, AStoredSegmentOutsideItsValuesIsIgnored) {
  // The lower-case letter rules out a case-blind match, and the long run of A rules out a check of
  // the first character alone.
  for (const std::string& stored : {std::string("Q"), std::string("a"), std::string(200000, 'A')}) {
    // Cutting the label to 10 characters keeps a failure message from printing all 200,000.
    SCOPED_TRACE(stored.substr(0, 10));
    AdsWorld w;
    w.store().SetString("UserSegment", stored);
    w.store().SetInt("isSegmented", 1);
    w.Load("Analytics");
    EXPECT_EQ(w.engine().Find("Segment")->GetComponent<UserSegment>()->Segment, "");
    EXPECT_EQ(w.LogCount("UserSegment: ignored a stored segment that is not A, B or Z"), 1);
    auto opens = w.Events("App_Open");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(adstest::Param(opens[0], "User_Segment"), "");
    EXPECT_EQ(w.store().GetString("UserSegment"), stored) << "left as it is";
  }
}

// Whatever a component hands the analytics, an event carries a bounded piece of each string.
TEST(AnalyticsManagerTest, StringParametersAreBounded) {
  AdsWorld w;
  w.Load("AnalyticsOnly");
  // The event goes straight to the SDK, past AnalyticsManager, so the limit must hold for other
  // callers too. The string is 1,048,576 letters and one two-byte UTF-8 character.
  AnalyticsOf(w.engine())
      .LogEvent("Probe", {{"s", std::string(1 << 20, 'x') + "\xc3\xa9"}, {"n", int64_t{5}}});
  auto probes = w.Events("Probe");
  ASSERT_EQ(probes.size(), 1u);
  const std::string s = adstest::Param(probes[0], "s");
  // The first 256 bytes survive and three dots mark the cut, 259 in all; the integer passes
  // unchanged.
  EXPECT_EQ(s, std::string(256, 'x') + "...");
  EXPECT_EQ(adstest::Param(probes[0], "n"), 5);
}

TEST(UserSegmentTest, InstallsSplitAboutEvenly) {
  int a = 0;
  const int installs = 200;
  // Fixed seeds make the split the same on every run, and a new store for each seed makes every
  // launch a first one.
  for (int seed = 1; seed <= installs; ++seed) {
    TempDir dir;
    auto store = Store::Open(dir / "store.db");
    Engine engine(WOB_FIXTURES "/ads", store.get());
    engine.SetLogToStderr(false);
    // Seeding must come before the load, since the segment is drawn while the scene loads.
    engine.GetRandom().Seed(seed);
    engine.LoadSceneNow("Analytics");
    a += store->GetString("UserSegment") == "A" ? 1 : 0;
  }
  // With 200 installs the bounds are 70 and 130, both excluded, so 71 to 129 draws of A pass.
  EXPECT_GT(a, installs * 35 / 100);
  EXPECT_LT(a, installs * 65 / 100);
}

}  // namespace
}  // namespace wob
