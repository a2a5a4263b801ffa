/*
 * Runs the built binary as a child process and judges the game by what it leaves behind. A test
 * writes an input script, lets the sim command play it for a number of steps, filters the JSON
 * trace for events, scenes, inspects and ads, and reads saved keys back through the store command.
 * Each test has its own temporary directory. Sim calls within one test share a store, so a second
 * call acts as the next launch of the same installation.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The play scene end to end: the real binary, the real data, a store on disk.
namespace wob {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// GoogleTest builds a new fixture for each test, so no saved progress passes from one test to
// another.
class PlaySceneRunTest : public ::testing::Test {
 protected:
  PlaySceneRunTest() {
    std::string pattern = (fs::temp_directory_path() / "wob-play-XXXXXX").string();
    // mkdtemp replaces the X characters in place, which is why the pattern is a mutable string;
    // the resulting path is copied into dir.
    dir = mkdtemp(pattern.data());
    store = dir + "/progress.db";
  }
  ~PlaySceneRunTest() override { fs::remove_all(dir); }

  // Runs `sim` on the shared store with the given script; returns its trace records.
  std::vector<json> Sim(int steps, const std::string& script = "") {
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the child opens it. An empty script still creates the file that --input names.
    std::ofstream(dir + "/input.txt") << script;
    std::string trace = dir + "/trace.jsonl";
    std::string command = std::string(WOB_BINARY) + " sim --store " + store + " --steps " +
                          std::to_string(steps) + " --input " + dir + "/input.txt --trace " +
                          trace + " >/dev/null 2>&1";
    int raw = std::system(command.c_str());
    // The value from system is a wait status, so the exit code is read only once a normal exit is
    // confirmed. EXPECT is used because ASSERT cannot return from a function that has a result.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
    std::vector<json> records;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) records.push_back(json::parse(line));
    return records;
  }

  // Collects the command's output in pieces and strips the line ending, so values compare as bare
  // text. A key that was never written reads as an empty string.
  std::string StoreGet(const std::string& key) {
    std::string command = std::string(WOB_BINARY) + " store " + store + " get " + key;
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pipe) pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }

  static std::vector<json> Kind(const std::vector<json>& records, const std::string& kind,
                                const std::string& name = "") {
    std::vector<json> out;
    for (const json& r : records) {
      // An empty name matches any record of the kind. With a name given, records that have none
      // fall back to an empty string and are dropped instead of raising an error.
      if (r["kind"] == kind && (name.empty() || r.value("name", "") == name)) out.push_back(r);
    }
    return out;
  }

  // An event's parameters as {name: value}, and their names in order.
  static json Params(const json& event) {
    // Turns pairs such as [["Stage", 1]] into {"Stage": 1} for lookup by name. A JSON object here
    // sorts its keys, so the order as sent is lost; ParamNames keeps it.
    json o = json::object();
    for (const json& kv : event["params"]) o[kv[0].get<std::string>()] = kv[1];
    return o;
  }
  static std::vector<std::string> ParamNames(const json& event) {
    std::vector<std::string> names;
    for (const json& kv : event["params"]) names.push_back(kv[0]);
    return names;
  }

  std::string dir, store;
};

TEST_F(PlaySceneRunTest, FirstLaunchGetsASegmentOpensTheAppAndStartsStageOne) {
  std::vector<json> run = Sim(60, "20 inspect StageController\n20 inspect Stage1\n");
  ASSERT_FALSE(Kind(run, "scene", "WobbalonPlayVer1.07").empty());

  std::vector<json> open = Kind(run, "event", "App_Open");
  ASSERT_EQ(open.size(), 1u);
  std::string segment = Params(open[0])["User_Segment"];
  // Either segment is acceptable on a first launch, so the one received is remembered and compared
  // with the later event, the store and the second launch.
  EXPECT_TRUE(segment == "A" || segment == "B") << segment;

  std::vector<json> starts = Kind(run, "event", "Stage_Start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(Params(starts[0])["Stage"], 1);
  EXPECT_EQ(Params(starts[0])["User_Segment"], segment);
  // Compares the sequence as well as the names, so reordering the parameters fails here.
  EXPECT_EQ(ParamNames(starts[0]),
            (std::vector<std::string>{"User_Segment", "isSkin", "Skin", "Stage"}));

  std::vector<json> looks = Kind(run, "inspect");
  ASSERT_EQ(looks.size(), 2u);
  EXPECT_EQ(looks[0]["components"]["StageController"]["isNow"], 1);
  EXPECT_TRUE(looks[1]["active"]);

  EXPECT_EQ(StoreGet("isSegmented"), "1");
  EXPECT_EQ(StoreGet("UserSegment"), segment);
  EXPECT_EQ(StoreGet("Skin"), "0");

  // A second launch keeps the segment and starts the stage once more.
  std::vector<json> again = Sim(30);
  ASSERT_EQ(Kind(again, "event", "Stage_Start").size(), 1u);
  EXPECT_EQ(Params(Kind(again, "event", "App_Open")[0])["User_Segment"], segment);
}

TEST_F(PlaySceneRunTest, AClearAdvancesTheKeysAndTheReloadShowsTheNextStage) {
  // The press and release before the clear account for the Release_Count of 1. The inspect at 138
  // falls one step before 40 + 99 = 139, the earliest step allowed for the reload, so it must
  // still see stage 1; the one at 250 sees stage 2.
  std::vector<json> run = Sim(260,
                              "5 press 0 1\n"
                              "8 release\n"
                              "40 call Skin0 PlayerController OnComp\n"
                              "138 inspect StageController\n"
                              "250 inspect StageController\n"
                              "250 inspect Stage2\n");
  std::vector<json> clears = Kind(run, "event", "Stage_Clear");
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0]["step"], 40);
  json p = Params(clears[0]);
  EXPECT_EQ(p["Stage"], 2);  // the level reached
  EXPECT_EQ(p["Release_Count"], 1);
  EXPECT_EQ(p["Fail_Count"], 0);

  // The completion count reloads the scene through the fade 99 steps after the clear.
  std::vector<json> scenes = Kind(run, "scene", "WobbalonPlayVer1.07");
  ASSERT_EQ(scenes.size(), 2u);
  EXPECT_GE(scenes[1]["step"].get<int>(), 40 + 99);
  std::vector<json> looks = Kind(run, "inspect");
  ASSERT_EQ(looks.size(), 3u);
  EXPECT_EQ(looks[0]["components"]["StageController"]["isNow"], 1);  // not yet reloaded
  EXPECT_EQ(looks[1]["components"]["StageController"]["isNow"], 2);
  EXPECT_TRUE(looks[2]["active"]);
  ASSERT_EQ(Kind(run, "event", "Stage_Start").size(), 2u);
  EXPECT_EQ(Params(Kind(run, "event", "Stage_Start")[1])["Stage"], 2);

  EXPECT_EQ(StoreGet("DLevel"), "2");
  EXPECT_EQ(StoreGet("SLevel"), "2");
  EXPECT_EQ(StoreGet("TextLevel"), "2");
  // The clear event carried a release count of 1, while the stored count is back at 0 for the next
  // stage.
  EXPECT_EQ(StoreGet("RCount"), "0");
}

// The late courses follow stage 23 in the rotation, and a clear of the last one comes round to
// stage 2.
TEST_F(PlaySceneRunTest, TheLateCoursesFollowTheFirstLapAndTheLastComesRoundToTwo) {
  struct Case {
    // The DLevel stored before launch, and the isNow expected after one clear.
    int from, shown;
  };
  for (Case c : {Case{23, 24}, Case{29, 30}, Case{30, 2}}) {
    SCOPED_TRACE(c.from);
    // The cases share one store, so DLevel is overwritten before each launch; otherwise the stage
    // reached by the previous case would carry over.
    std::string command = std::string(WOB_BINARY) + " store " + store + " set DLevel " +
                          std::to_string(c.from) + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<json> run = Sim(200,
                                "5 press 0 1\n"
                                "40 call Skin0 PlayerController OnComp\n"
                                "190 inspect StageController\n");
    // The inspect at step 190 comes well after the clear at 40 and its 99-step wait, so it reads
    // the reloaded scene.
    std::vector<json> looks = Kind(run, "inspect");
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_EQ(looks[0]["components"]["StageController"]["isNow"], c.shown);
    EXPECT_EQ(looks[0]["components"]["StageController"]["StagesX"].size(), 30u);
  }
}

TEST_F(PlaySceneRunTest, RollingOffTheSideFailsThroughAFailVolume) {
  // Full right from the start: the figure leaves the course and its bubble drops into the
  // volume below.
  std::vector<json> run = Sim(900, "5 press 1 0\n");
  std::vector<json> fails = Kind(run, "event", "Stage_Fail");
  // The press is never released and the run lasts 900 steps, so further failures may follow the
  // first; only a minimum is required.
  ASSERT_GE(fails.size(), 1u);
  EXPECT_EQ(Params(fails[0])["Stage"], 1);
  std::vector<json> scenes = Kind(run, "scene", "WobbalonPlayVer1.07");
  ASSERT_GE(scenes.size(), 2u);
  EXPECT_GT(scenes[1]["step"].get<int>(), fails[0]["step"].get<int>());
  EXPECT_TRUE(Kind(run, "event", "Stage_Clear").empty());
  EXPECT_EQ(StoreGet("DLevel"), "");  // never written: still the first stage
}

// A player past level 6 clears a stage, sees the coins come in, opens the skin screen from the
// skin button, watches a rewarded ad for a skin and plays on with it; a new launch keeps the
// wallet and the skin.
TEST_F(PlaySceneRunTest, ClearCoinsSkinScreenRewardedSkinAndANewLaunchKeepsThem) {
  // Raises the level before the launch, since the skin button does not appear on a first-level
  // store.
  std::string set = std::string(WOB_BINARY) + " store " + store + " set TextLevel 7";
  ASSERT_EQ(std::system(set.c_str()), 0);
  // The order of steps matters: the coins are read at 150, before the reload that follows the
  // clear at 60 by at least 99 steps; the skin button is tapped at 220, after it; and the last
  // inspects wait until 580 so that the ad can finish.
  auto records = Sim(600,
                     "20 press 0 1\n40 release\n"
                     "60 call Skin0 PlayerController OnComp\n"
                     "150 inspect CoinManager\n"
                     "220 tap SkinButton\n230 inspect Skin0\n230 inspect SkinGet3\n"
                     "240 tap SkinGet3\n"
                     "580 inspect SkinManager\n580 inspect Skin3\n");
  auto logs = Kind(records, "log");
  EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                          [](const json& r) { return r["text"] == "ScaleResultCanvas"; }),
            1);
  auto inspects = Kind(records, "inspect");
  // Matches on the step as well as the name. A missing record is reported and an empty object
  // returned, so a lookup in it yields null and the comparison fails normally.
  auto find = [&](const std::string& name, int step) {
    for (const json& r : inspects)
      if (r["name"] == name && r["step"] == step) return r;
    ADD_FAILURE() << "no inspect of " << name << " at " << step;
    return json::object();
  };
  EXPECT_EQ(find("CoinManager", 150)["components"]["CoinManager"]["coinCount"], 100);
  // The reloaded stage, level 8: the screen pauses the figure and offers skin 3 for an ad.
  ASSERT_EQ(Kind(records, "scene").size(), 2u);
  EXPECT_EQ(find("Skin0", 230)["components"]["PlayerController"]["isPause"], 1);
  EXPECT_TRUE(find("SkinGet3", 230)["active"].get<bool>());
  auto ads = Kind(records, "ad");
  EXPECT_TRUE(std::any_of(ads.begin(), ads.end(), [](const json& r) {
    return r["format"] == "rewarded" && r["op"] == "received_reward";
  }));
  EXPECT_EQ(Kind(records, "event", "Get_Skin_ByReward").size(), 1u);
  json sm = find("SkinManager", 580)["components"]["SkinManager"];
  EXPECT_EQ(sm["player"], "Skin3");
  json skin3 = find("Skin3", 580);
  EXPECT_TRUE(skin3["active"].get<bool>());
  EXPECT_EQ(skin3["components"]["PlayerController"]["isPause"], 0);
  // The wallet still holds the 100 coins from the clear, so the skin was paid for by the ad alone.
  EXPECT_EQ(StoreGet("coinCount"), "100");
  EXPECT_EQ(StoreGet("GetSkin3"), "1");
  EXPECT_EQ(StoreGet("Skin"), "3");

  auto again = Sim(30,
                   "5 inspect CoinManager\n5 inspect SkinManager\n5 inspect SkinGet3\n"
                   "5 inspect SkinSelect3\n");
  auto second = Kind(again, "inspect");
  // The records are read by position below, in the order the script lists its inspects, so their
  // number has to be right first.
  ASSERT_EQ(second.size(), 4u);
  EXPECT_EQ(second[0]["components"]["CoinManager"]["coinCount"], 100);
  EXPECT_EQ(second[1]["components"]["SkinManager"]["player"], "Skin3");
  EXPECT_FALSE(second[2]["active"].get<bool>()) << "an owned skin offers no ad";
  EXPECT_TRUE(second[3]["active"].get<bool>());
}

}  // namespace
}  // namespace wob
