/*
 * Plays the battle by starting the game binary as a child process and judging it from outside: by
 * the JSON trace it writes, the summary it prints and the keys it leaves in its store. Every test
 * has its own temporary directory, and the store file there outlives each process, so a test can
 * seed keys with one run, play with a second and read the keys back with a third. Sim returns the
 * trace as records and keeps the printed summary in a field. StepOf turns a record into a step
 * number, so the order of events is checked by comparing integers.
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

// The battle end to end: the real binary, the real data, a store on disk.
namespace wob {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class BattleRunTest : public ::testing::Test {
 protected:
  BattleRunTest() {
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a string of its own
    // that can be modified.
    std::string pattern = (fs::temp_directory_path() / "wob-battle-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    store = dir + "/progress.db";
  }
  ~BattleRunTest() override { fs::remove_all(dir); }

  std::string Run(const std::string& args) {
    std::string command = std::string(WOB_BINARY) + " " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    // A pipe that never opened gives -1, which WIFEXITED does not accept as a normal exit, so the
    // check below fails for it too.
    int raw = pipe ? pclose(pipe) : -1;
    // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and this
    // method returns a string.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
    return out;
  }

  std::vector<json> Sim(const std::string& args, const std::string& script = "") {
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the child opens it. An empty script still replaces the one left by an earlier call.
    std::ofstream(dir + "/input.txt") << script;
    std::string trace = dir + "/trace.jsonl";
    summary = Run("sim --store " + store + " --input " + dir + "/input.txt --trace " + trace + " " +
                  args);
    std::vector<json> records;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) records.push_back(json::parse(line));
    return records;
  }

  // The step of the first record of `kind` whose name or text is `what`, after `from`.
  static int StepOf(const std::vector<json>& run, const std::string& kind, const std::string& what,
                    int from = -1) {
    // Records are taken in trace order and `from` itself is excluded; the default -1 lets step 0
    // through. No match gives -1, which callers test with `>= 0`.
    for (const json& r : run) {
      if (r["kind"] != kind || r["step"].get<int>() <= from) continue;
      // value() supplies "" where a record lacks the field; operator[] on a const object must not
      // be used with a missing key.
      if (r.value("name", "") == what || r.value("text", "") == what) return r["step"];
    }
    return -1;
  }

  std::string dir, store, summary;
};

TEST_F(BattleRunTest, TheBotFightsItOutAndIsBackOnTheStageWithin6000Steps) {
  std::vector<json> run = Sim("--scene WobbalonPlaBattle --autoplay --steps 6000");
  ASSERT_EQ(StepOf(run, "scene", "WobbalonPlaBattle"), 0);
  int win = StepOf(run, "log", "Player Win"), loss = StepOf(run, "log", "Enemy Win");
  // With -1 for an absent record, the two booleans differ only when one side alone was declared
  // the winner.
  ASSERT_TRUE((win >= 0) != (loss >= 0)) << "exactly one decision";
  int decided = win >= 0 ? win : loss;
  // An absent record counts as -1. Neither touch gives -2 and fails; a single one at step 40 gives
  // 39 and passes.
  EXPECT_GE(StepOf(run, "log", "Player") + StepOf(run, "log", "Enemy"), 0) << "they touched";
  int back = StepOf(run, "scene", "WobbalonPlayVer1.07");
  ASSERT_GT(back, 0);
  // Requested 99 steps after the decision, loaded half a fade (0.25 s) later.
  EXPECT_GE(back, decided + 99);
  // At 60 steps a second the quarter second is 15 steps, which leaves one step of slack.
  EXPECT_LE(back, decided + 99 + 16);
  EXPECT_NE(summary.find(win >= 0 ? "battle: won" : "battle: lost"), std::string::npos) << summary;
}

TEST_F(BattleRunTest, TheButtonTheFightAndTheWayBackWriteNoKey) {
  Run("store " + store + " set TextLevel 12");
  Run("store " + store + " set DLevel 3");
  Run("store " + store + " set SLevel 3");
  Sim("--steps 60");  // the play scene's own first-launch keys
  // Taken after the first launch, so the keys that launch writes are in both dumps and cannot show
  // up as a difference.
  std::string before = Run("store " + store + " dump");

  // A dash at the rival, then its bar emptied at once: a round lasts longer than this run.
  std::vector<json> run = Sim("--steps 900",
                              "10 tap BattleButton\n"
                              "60 tap StartButton\n"
                              "70 press 0 1\n"
                              "200 release\n"
                              "300 call EnemyHP HPController DamageHP 10\n"
                              "880 inspect StageController\n");
  int battle = StepOf(run, "scene", "WobbalonPlaBattle");
  ASSERT_GT(battle, 10);
  // An absent decision is -1, so the larger value is the one that was logged, whoever won.
  int decided = std::max(StepOf(run, "log", "Player Win"), StepOf(run, "log", "Enemy Win"));
  ASSERT_GT(decided, battle);
  // The run begins in the play scene, which logs the same name; searching after `battle` skips
  // that first load.
  int back = StepOf(run, "scene", "WobbalonPlayVer1.07", battle);
  ASSERT_GT(back, decided + 98);
  json inspect;
  for (const json& r : run) {
    if (r["kind"] == "inspect") inspect = r;
  }
  ASSERT_FALSE(inspect.is_null());
  EXPECT_EQ(inspect["components"]["StageController"]["isNow"], 3) << "the same stage again";
  // The dumps are compared as whole text, so a key added, removed or changed by the battle shows.
  EXPECT_EQ(Run("store " + store + " dump"), before);
}

TEST_F(BattleRunTest, BelowLevelTenThereIsNoWayIn) {
  Run("store " + store + " set TextLevel 9");
  std::vector<json> run = Sim("--steps 120", "10 tap BattleButton\n");
  EXPECT_EQ(StepOf(run, "scene", "WobbalonPlaBattle"), -1);
}

TEST_F(BattleRunTest, ThePlayerFightsInTheSelectedSkinTheRivalInAnother) {
  Run("store " + store + " set Skin 3");
  std::string before = Run("store " + store + " dump");
  std::vector<json> run =
      Sim("--scene WobbalonPlaBattle --steps 5", "2 inspect Player\n2 inspect Enemy\n");
  // Both inspects are due at the same step and keep the script's order: the player's skin comes
  // first, the rival's second.
  std::vector<int> skins;
  for (const json& r : run) {
    if (r["kind"] == "inspect") skins.push_back(r["components"]["BattleSkin"]["skin"]);
  }
  ASSERT_EQ(skins.size(), 2u);
  EXPECT_EQ(skins[0], 3);
  EXPECT_NE(skins[1], 3);
  EXPECT_EQ(Run("store " + store + " dump"), before);
}

// The player's fighter in the real data wears only the selected skin's own parts.
struct Worn {
  int skin;
  bool spikes, sphere;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class BattleGearRunTest : public BattleRunTest, public ::testing::WithParamInterface<Worn> {};

TEST_P(BattleGearRunTest, TheFighterWearsItsSkinsParts) {
  const Worn& w = GetParam();
  Run("store " + store + " set Skin " + std::to_string(w.skin));
  std::vector<json> run =
      Sim("--scene WobbalonPlaBattle --steps 5", "2 inspect SpikeTips\n2 inspect Speed\n");
  bool spikes = false, sphere = false;
  for (const json& r : run) {
    // An inactive part counts as not worn: its record is skipped and the flag stays false.
    if (r["kind"] != "inspect" || !r["active"]) continue;
    // The rival may wear parts of its own.
    if (r["name"] == "SpikeTips") spikes = r["components"]["SpikeStrike"]["isEnemy"] == 0;
    if (r["name"] == "Speed") sphere = r["components"]["ChilSphereX"]["isEnem"] == 0;
  }
  EXPECT_EQ(spikes, w.spikes);
  EXPECT_EQ(sphere, w.sphere);
}

// Skin 0 is the control that wears neither part. The generator yields names such as skin4, and
// these must be unique, so each skin can be listed once.
INSTANTIATE_TEST_SUITE_P(Skins, BattleGearRunTest,
                         ::testing::Values(Worn{0, false, false}, Worn{4, true, false},
                                           Worn{7, false, true}),
                         [](const auto& p) { return "skin" + std::to_string(p.param.skin); });

TEST_F(BattleRunTest, TheBotsSpikesStrikeInAFight) {
  // Skin 4 is the one listed above as wearing spikes.
  Run("store " + store + " set Skin 4");
  std::vector<json> run = Sim("--scene WobbalonPlaBattle --autoplay --steps 6000");
  EXPECT_GE(StepOf(run, "log", "Spike"), 0);
  EXPECT_GE(std::max(StepOf(run, "log", "Player Win"), StepOf(run, "log", "Enemy Win")), 0);
}

}  // namespace
}  // namespace wob
