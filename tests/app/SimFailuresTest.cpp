// The `sim` command reports its own failures: a run that cannot do what it was asked exits
// non-zero and says why on standard error, never silence.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "TempDir.h"

namespace wob {
namespace {

namespace fs = std::filesystem;

// The status stays -1 when the shell could not be started or the run died by a signal. No exit
// code is negative, so -1 cannot pass for one of the expected results.
struct SimRun {
  int status = -1;
  std::string out, err;
};

// Runs the binary through the shell and returns once it has ended. popen hands back one stream
// only, so standard output comes through the pipe and standard error goes by way of a file in
// `dir`. That folder has to exist already, as the shell opens the file before the run starts. The
// arguments are not quoted: spaces split them.
SimRun Sim(const std::string& args, const std::string& dir) {
  const std::string err = dir + "/stderr.txt";
  const std::string command = std::string(WOB_BINARY) + " sim " + args + " 2>" + err;
  SimRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  // Reads to the end of the pipe before closing it; a run with much to print would otherwise block
  // on a full pipe or be cut off.
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  // pclose waits for the run to end, so the file of standard error is complete only after this
  // line.
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(err);
  run.err.assign(std::istreambuf_iterator<char>(in), {});
  return run;
}

TEST(SimFailuresTest, RefusesWhatItCannotDo) {
  struct Case {
    const char* what;
    std::string script;  // written to DIR/input.txt when not empty
    std::string args;    // DIR stands for the test's folder
    // 1 in the two rows whose output fails on the way out, the full disk and the screenshot into a
    // missing folder; 2 in the other rows.
    int status;
    std::string expected;  // a piece of standard error
  };
  const std::vector<Case> cases = {
      {"screenshot past the last step", "", "--steps 10 --screenshot DIR/a.png --at 20", 2,
       "past --steps"},
      {"step of a screenshot without one", "", "--steps 10 --at 5", 2, "--at needs --screenshot"},
      {"input that is a directory", "", "--steps 1 --input DIR", 2, "directory"},
      {"input larger than the limit", "", "--steps 1 --input DIR/big.txt", 2, "limit"},
      {"axes outside the stick's range", "3 press 0.5 0\n5 press 2 0\n",
       "--steps 1 --input "
       "DIR/input.txt",
       2, "input.txt:2: axes must be within -1..1"},
      {"operation given an argument it does not take", "5 call Figure PlayerController OnComp 3\n",
       "--steps 1 --input DIR/input.txt", 2,
       "input.txt:1: PlayerController.OnComp takes no argument"},
      {"operation missing its argument", "# skins\n5 call SkinManager SkinManager ChangeSkinX\n",
       "--steps 1 --input DIR/input.txt", 2,
       "input.txt:2: SkinManager.ChangeSkinX takes one integer argument"},
      {"unknown component", "5 call Figure NoSuchThing Go\n", "--steps 1 --input DIR/input.txt", 2,
       "input.txt:1: unknown component 'NoSuchThing'"},
      {"finger lines beside the bot", "5 inspect FJ\n9 press\n",
       "--steps 1 --autoplay --input DIR/input.txt", 2, "input.txt:2: press, move and release"},
      {"finger lines beside the person bot", "7 move 0 1\n",
       "--steps 1 --bot person --input DIR/input.txt", 2,
       "input.txt:1: press, move and release are the bot's with --bot person"},
      {"a bot of no known kind", "", "--steps 1 --bot robot", 2, "robot"},
      {"two bots at once", "", "--steps 1 --autoplay --bot person", 2, "excludes"},
      {"trace in a missing folder", "", "--steps 1 --trace DIR/missing/t.jsonl", 2,
       "cannot write trace"},
      {"trace on a full disk", "", "--steps 5 --trace /dev/full", 1,
       "could not write the whole trace"},
      {"screenshot in a missing folder", "", "--steps 3 --screenshot DIR/missing/a.png --at 1", 1,
       "screenshot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir("wob-simfail");
    // The unnamed stream closes at the end of the statement, so the script is on disk before the
    // run reads it.
    if (!c.script.empty()) std::ofstream(dir / "input.txt") << c.script;
    {
      // Lines of 10 to 15 bytes, about 1.7 MB in all, for the row about the size limit. The block
      // closes the file before the run starts.
      std::ofstream big(dir / "big.txt");
      for (int i = 0; i < 120000; ++i) big << i << " release\n";
    }
    std::string args = c.args;
    for (size_t at; (at = args.find("DIR")) != std::string::npos;) args.replace(at, 3, dir.Path());
    const SimRun r = Sim(args, dir.Path());
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
  }
}

// The bot owns the finger while the script's other lines run beside it.
TEST(SimFailuresTest, AScriptRunsBesideTheBot) {
  test::TempDir dir("wob-simfail");
  std::ofstream(dir / "input.txt") << "50 inspect \"FJ\"\n";
  // `/` binds tighter than `+`, so the path is built first and then joined to the options. The
  // trace goes to standard output, which puts it in r.out apart from the summary in r.err.
  const SimRun r = Sim("--autoplay --steps 100 --trace - --input " + dir / "input.txt", dir.Path());
  ASSERT_EQ(r.status, 0) << r.err;
  int inspects = 0;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    // A line that is not JSON makes parse throw and so fails the test: nothing but the trace may
    // be on standard output.
    const auto j = nlohmann::json::parse(line);
    if (j["kind"] == "inspect") {
      ++inspects;
      EXPECT_EQ(j["name"], "FJ");
      EXPECT_GE(j["step"].get<int>(), 50);
    }
  }
  EXPECT_EQ(inspects, 1);
  // One press in two seconds: the summary says so in the singular.
  EXPECT_NE(r.err.find(", 1 press\n"), std::string::npos) << r.err;
}

// A killed run leaves its temporary store behind; the next run removes those nobody owns.
TEST(SimFailuresTest, TemporaryStoresOfKilledRunsAreCleanedUp) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit skips the exit handlers and buffered output that the child copied from the test process.
  if (child == 0) _exit(0);
  // Until it is waited for, an ended child still holds its pid and would look like a live owner.
  waitpid(child, nullptr, 0);  // its pid now belongs to nobody
  const fs::path tmp = fs::temp_directory_path();
  const fs::path abandoned = tmp / ("wobbalon-sim-" + std::to_string(child) + "-test01");
  // The test's own pid, which is alive for as long as the sim runs.
  const fs::path live = tmp / ("wobbalon-sim-" + std::to_string(getpid()) + "-test02");
  fs::create_directories(abandoned);
  fs::create_directories(live);
  // With a file inside, the folder goes only if its contents are removed as well.
  std::ofstream(abandoned / "store.db") << "left by a killed run";
  test::TempDir dir("wob-simfail");
  const SimRun r = Sim("--steps 1", dir.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(abandoned));
  EXPECT_TRUE(fs::exists(live)) << "a running process's store was taken";
  fs::remove_all(live);
}

}  // namespace
}  // namespace wob
