/*
 * Runs the built command line program as a child process on the ads fixtures and checks its exit
 * status, the JSON trace it prints and the event table it leaves on disk. Sim launches the command
 * and splits its output into parsed records and raw text, and the tests assert on both, using
 * Count to tally ad records. Every run is a new process, so a test sees only printed output and
 * files, not engine objects.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/AdsWorld.h"

namespace wob {
namespace {

using adstest::TempDir;
using nlohmann::json;

// The status stays -1 when the command could not be launched or did not exit normally, which keeps
// those cases apart from an exit code of the program.
struct SimRun {
  int status = -1;
  std::vector<json> records;
  std::string text;  // everything the command printed, both streams
};

// `wobbalon sim` on the ads fixtures (a stand-in play scene holding the ad manager).
SimRun Sim(const std::string& args, const std::string& env = "") {
  SimRun run;
  // The shell run by popen reads a leading NAME=value in env as a variable for this one command,
  // and splits args at spaces.
  std::string command =
      env + " " + WOB_BINARY + " sim --data " WOB_FIXTURES "/ads --trace - " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[8192];
  std::string line;
  while (fgets(buffer, sizeof buffer, pipe)) {
    line += buffer;
    // A line longer than the buffer arrives in pieces, so they are joined until the newline shows
    // up.
    if (line.back() != '\n') continue;
    run.text += line;
    line.pop_back();
    // Lines that do not start with a brace stay in the text only; one that does must be valid
    // JSON, or parse throws and the test fails.
    if (!line.empty() && line[0] == '{') run.records.push_back(json::parse(line));
    line.clear();
  }
  int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// Records of one SDK call or event; failures of loads asked for before the SDK was up
// (code -1, a normal part of every start) are left out.
int Count(const SimRun& r, const std::string& format, const std::string& op) {
  int n = 0;
  // A record without a code reads as 0 and is therefore counted.
  for (const json& j : r.records)
    n += j["kind"] == "ad" && j["format"] == format && j["op"] == op && j.value("code", 0) != -1
             ? 1
             : 0;
  return n;
}

TEST(AdsSimTest, TheFillFlagDecidesWhatTheTestNetworkDelivers) {
  struct Case {
    std::string flags;
    bool loads, fails;
    int failCode;
  } cases[] = {
      {"--ads fill", true, false, 0},
      {"--ads nofill", false, true, 204},
      {"--ads flaky --seed 3", true, true, 204},
      {"--ads fill --offline", false, true, -1009},
  };
  for (const Case& c : cases) {
    SimRun r = Sim("--steps 3000 " + c.flags);
    ASSERT_EQ(r.status, 0) << c.flags << "\n" << r.text;
    EXPECT_EQ(Count(r, "sdk", "initialized"), 1) << c.flags;
    EXPECT_EQ(Count(r, "banner", "create"), 1) << c.flags;
    EXPECT_EQ(Count(r, "interstitial", "loaded") > 0, c.loads) << c.flags;
    EXPECT_EQ(Count(r, "interstitial", "load_failed") > 0, c.fails) << c.flags;
    // Count only shows that some load failed; this loop checks that each failure after the start
    // carries the code of its case.
    for (const json& j : r.records) {
      if (j["kind"] == "ad" && j["op"] == "load_failed" && j["code"] != -1) {
        EXPECT_EQ(j["code"], c.failCode) << c.flags;
      }
    }
    EXPECT_EQ(r.records.back()["kind"], "end");
  }
  // The same seed gives the same flaky run.
  auto ads = [](const SimRun& r) {
    std::string out;
    for (const json& j : r.records)
      if (j["kind"] == "ad") out += j.dump() + "\n";
    return out;
  };
  // Comparing the dumped ad records covers their order and every field, not just how many there
  // were.
  EXPECT_EQ(ads(Sim("--steps 3000 --ads flaky --seed 3")),
            ads(Sim("--steps 3000 --ads flaky --seed 3")));
}

TEST(AdsSimTest, EventsLandInATableBesideTheStoreAndNoSettingIsPrinted) {
  TempDir dir;
  SimRun r = Sim("--steps 600 --store " + dir / "progress.db");
  ASSERT_EQ(r.status, 0) << r.text;
  // The settings values are searched for in the combined output, so a leak through either stream
  // fails the test.
  std::ifstream in(WOB_FIXTURES "/ads/settings/ads.json");
  json settings = json::parse(in);
  for (const auto& [name, value] : settings.items())
    EXPECT_EQ(r.text.find(value.get<std::string>()), std::string::npos) << name;

  sqlite3* db = nullptr;
  // Opening read-only makes a missing database an error, where a plain open would create an empty
  // one.
  ASSERT_EQ(sqlite3_open_v2((dir / "progress.sdk.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name FROM events ORDER BY id", -1, &st, nullptr),
            SQLITE_OK);
  std::vector<std::string> names;
  while (sqlite3_step(st) == SQLITE_ROW)
    names.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_EQ(names, std::vector<std::string>{"App_Open"});
}

// The message must name the variable and the expected form, yet must not repeat the rejected
// value.
TEST(AdsSimTest, ASettingOfTheWrongFormStopsTheStartWithAClearError) {
  SimRun r = Sim("--steps 10", "WOB_REWARDED_AD_UNIT=XYZ123");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.text.find("WOB_REWARDED_AD_UNIT"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("16 lower-case hexadecimal digits"), std::string::npos) << r.text;
  EXPECT_EQ(r.text.find("XYZ123"), std::string::npos) << r.text;
}

}  // namespace
}  // namespace wob
