/*
 * Starts the built program as a child process and judges it by its exit status and the lines it
 * prints. The tests keep their files in a temporary folder owned by the fixture, pass its paths on
 * the command line and get an Outcome back from RunWobbalon. Trace output is read as one JSON
 * record per line. Nothing is shared between two runs but the files named to both, which is how
 * the last test shows that progress outlives a process.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "TempDir.h"

namespace wob {
namespace {

namespace fs = std::filesystem;

// A status of -1 means the command could not be started or did not exit normally; it cannot be
// mistaken for a real exit code, which lies in 0..255.
struct Outcome {
  int status = -1;
  std::vector<std::string> lines;
};

// Runs the real binary as a separate process and collects its standard output.
Outcome RunWobbalon(const std::string& args) {
  Outcome run;
  // The shell splits `args` at spaces, so one string can carry several arguments, but a path with
  // a space in it would break apart.
  std::string command = std::string(WOB_BINARY) + " " + args + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::string line;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, pipe)) {
    // fgets hands over at most 4095 characters at a time, so a longer trace line arrives in pieces
    // and is joined here until its newline comes.
    line += buffer;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      run.lines.push_back(line);
      line.clear();
    }
  }
  int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

class SimCommandTest : public ::testing::Test {
 protected:
  // Must stay above `dir`: members are initialised in the order of declaration, and `dir` takes
  // its path from this one.
  test::TempDir temp{"wob-sim"};
  std::string dir = temp.Path();
};

TEST_F(SimCommandTest, TraceIsJsonLinesFromSceneToEnd) {
  std::ofstream(dir + "/input.txt") << "5 inspect FJ\n10 press 0.5 0.5\n30 release\n";
  Outcome run = RunWobbalon("sim --steps 50 --trace - --input " + dir + "/input.txt");
  ASSERT_EQ(run.status, 0);
  ASSERT_GE(run.lines.size(), 3u);
  std::vector<nlohmann::json> records;
  for (const std::string& l : run.lines) {
    ASSERT_NO_THROW(records.push_back(nlohmann::json::parse(l))) << l;
    for (const char* key : {"step", "frame", "time", "kind"})
      EXPECT_TRUE(records.back().contains(key)) << l;
  }
  // Creation hooks may log before the load is finished; the scene record marks its end.
  auto scene = std::find_if(records.begin(), records.end(),
                            [](const auto& r) { return r["kind"] == "scene"; });
  ASSERT_NE(scene, records.end());
  EXPECT_EQ((*scene)["name"], "WobbalonPlayVer1.07");
  EXPECT_EQ((*scene)["step"], 0);
  EXPECT_EQ(records.back()["kind"], "end");
  EXPECT_EQ(records.back()["step"], 50);
  // Checked on the raw text because a parsed nlohmann::json object sorts its keys and no longer
  // shows the order in which they were written.
  EXPECT_EQ(run.lines.front().rfind("{\"step\":", 0), 0u) << "step, frame, time, kind lead";
  auto inspect = std::find_if(records.begin(), records.end(),
                              [](const auto& r) { return r["kind"] == "inspect"; });
  ASSERT_NE(inspect, records.end());
  EXPECT_EQ((*inspect)["name"], "FJ");
  EXPECT_EQ((*inspect)["step"], 5);
  EXPECT_TRUE((*inspect)["components"].contains("FloatingJoystick"));
}

TEST_F(SimCommandTest, RefusesBadScriptsAndOptions) {
  std::ofstream(dir + "/bad.txt") << "10 wiggle\n";
  EXPECT_EQ(RunWobbalon("sim --steps 5 --input " + dir + "/bad.txt").status, 2);
  EXPECT_EQ(RunWobbalon("sim --steps 5 --input " + dir + "/absent.txt").status, 2);
  EXPECT_NE(RunWobbalon("sim --ads sometimes").status, 0);
  EXPECT_EQ(RunWobbalon("sim --steps 5 --scene NoSuchScene").status, 2);
}

TEST_F(SimCommandTest, KeepsProgressInTheGivenStoreFile) {
  std::string store = dir + "/progress.db";
  ASSERT_EQ(RunWobbalon("store " + store + " set DLevel 3").status, 0);
  ASSERT_EQ(RunWobbalon("sim --steps 10 --store " + store).status, 0);
  Outcome get = RunWobbalon("store " + store + " get DLevel");
  ASSERT_EQ(get.status, 0);
  // The value set by the first process must come through the simulated run unchanged.
  EXPECT_EQ(get.lines, std::vector<std::string>{"3"});
}

}  // namespace
}  // namespace wob
