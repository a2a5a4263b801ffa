/*
 * Tests the playtest report from its arithmetic up to the whole command. Hand-made run records go
 * through PlaytestStats and its JSON form to pin down the counts and clear times; then RunPlaytest
 * plays short bot runs into temporary folders, where the written files are checked and a second
 * run is compared with the first. Wrong options must give exit code 2 and a message naming the
 * problem.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "TempDir.h"
#include "app/PlaytestCommand.h"
#include "app/PlaytestStats.h"

namespace wob {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A negative progress leaves the key out altogether, as for records that carry none.
json Record(const char* kind, int stage, double time, double progress = -1) {
  json r = {{"kind", kind}, {"stage", stage}, {"level", stage}, {"time", time}};
  if (progress >= 0) r["progress"] = progress;
  return r;
}

TEST(PlaytestStatsTest, VisitsAttemptsFailsAndClearTimes) {
  PlaytestStats stats;
  // Run 1: stage 1 at the second attempt, then stage 2 unfinished after a restart.
  stats.AddRun({Record("start", 1, 0), Record("fail", 1, 8, 0.4), Record("start", 1, 10),
                Record("clear", 1, 30), Record("start", 2, 32), Record("restart", 2, 40),
                Record("start", 2, 41)});
  // Run 2: stage 1 at once; a record of no stage (a battle) is ignored.
  stats.AddRun({Record("start", 1, 0), Record("clear", 1, 20), Record("clear", 0, 25)});

  const StageStats& one = stats.stages.at(1);
  EXPECT_EQ(one.runs, 2);
  EXPECT_EQ(one.clears, 2);
  EXPECT_EQ(one.fails, 1);
  // One entry per run, counting its starts on the stage: two in the first run, one in the second.
  EXPECT_EQ(one.attempts, (std::vector<int>{2, 1}));
  // Clear time runs from the first start of the stage, not the last: 30 - 0 = 30 and 20 - 0 = 20.
  // The argument is a quantile, so 0 gives 20, 0.5 the midpoint 25, and 1 gives 30.
  EXPECT_DOUBLE_EQ(one.ClearTime(0), 20);
  EXPECT_DOUBLE_EQ(one.ClearTime(0.5), 25);
  EXPECT_DOUBLE_EQ(one.ClearTime(1), 30);
  EXPECT_EQ(one.failAt, (std::vector<double>{0.4}));
  const StageStats& two = stats.stages.at(2);
  EXPECT_EQ(two.runs, 1);
  EXPECT_EQ(two.clears, 0);
  EXPECT_EQ(two.restarts, 1);
  // Starts count even though the stage was never cleared.
  EXPECT_EQ(two.attempts, (std::vector<int>{2}));
  EXPECT_LT(two.ClearTime(0.5), 0);

  const json list = stats.Json();
  ASSERT_EQ(list.size(), 2u);
  for (const char* key : {"stage", "runs", "clears", "fails", "attempts_mean", "clear_s_median"})
    EXPECT_TRUE(list[0].contains(key)) << key;
  EXPECT_TRUE(list[1]["clear_s_median"].is_null());
  // The missing median travels as null and returns as -1, so it cannot pass for a real time.
  const Summaries back = SummariesFromJson(json::parse(list.dump()));
  EXPECT_DOUBLE_EQ(back.at(1).attemptsMean, 1.5);
  EXPECT_DOUBLE_EQ(back.at(1).clearMedian, 25);
  EXPECT_DOUBLE_EQ(back.at(2).clearMedian, -1);
}

json ReadJson(const std::string& path) {
  std::ifstream in(path);
  // With exceptions off, a missing or malformed file gives a discarded value, which the is_array
  // check then catches.
  return json::parse(in, nullptr, false);
}

TEST(PlaytestCommandTest, ShortRunWritesItsFolderTheSameEachTime) {
  test::TempDir dir{"wob-playtest"};
  PlaytestOptions o;
  o.bot = "expert";
  o.seeds = 2;
  o.steps = 900;
  o.jobs = 2;
  o.out = dir / "first";
  std::ostringstream out, err;
  ASSERT_EQ(RunPlaytest(o, out, err), 0) << err.str();
  for (const char* f : {"stages.csv", "stages.json", "report.html", "runs/seed-1.db",
                        "runs/seed-2.sdk.db", "runs/seed-1.jsonl"})
    EXPECT_TRUE(fs::exists(fs::path(o.out) / f)) << f;
  const json stages = ReadJson(o.out + "/stages.json");
  ASSERT_TRUE(stages.is_array());
  ASSERT_FALSE(stages.empty());
  EXPECT_EQ(stages[0]["stage"], 1);
  EXPECT_EQ(stages[0]["runs"], 2);
  // The expert bot clears the first stage in about 12 s.
  EXPECT_EQ(stages[0]["clears"], 2);

  // Only the folder and the comparison change, so equal stages show that two parallel jobs do not
  // affect the result.
  o.out = dir / "second";
  o.compare = dir / "first";
  ASSERT_EQ(RunPlaytest(o, out, err), 0) << err.str();
  EXPECT_EQ(ReadJson(o.out + "/stages.json"), stages);
  std::ifstream page(o.out + "/report.html");
  std::stringstream html;
  html << page.rdbuf();
  EXPECT_NE(html.str().find("other: clear s med"), std::string::npos);
}

TEST(PlaytestCommandTest, RefusesWrongUsage) {
  test::TempDir dir{"wob-playtest"};
  struct Case {
    PlaytestOptions options;
    const char* message;
  };
  PlaytestOptions noOut;
  PlaytestOptions badStore;
  badStore.out = dir / "x";
  badStore.store = dir / "missing.db";
  PlaytestOptions badCompare;
  badCompare.out = dir / "y";
  // This folder exists but holds no stages.json, which is what the message must name.
  badCompare.compare = dir.Path();
  for (const Case& c :
       {Case{noOut, "--out"}, Case{badStore, "missing.db"}, Case{badCompare, "stages.json"}}) {
    std::ostringstream out, err;
    EXPECT_EQ(RunPlaytest(c.options, out, err), 2);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
}

}  // namespace
}  // namespace wob
