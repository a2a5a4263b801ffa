/*
 * Plays the game without a window for a set number of steps, driven by a script, a bot or both,
 * and can leave a trace and a screenshot. RunSim checks the options and the files before it builds
 * the game, then loads the start scene and runs frames until the step count is reached. Input
 * passes from the bot through the script source to the screen input, which the engine reads.
 * Without a store of its own, a run uses a temporary one that is removed at the end.
 */
#include "app/SimCommand.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/Autoplay.h"
#include "app/Game.h"
#include "app/InputScript.h"
#include "app/PersonBot.h"
#include "app/Screenshot.h"
#include "platform/SceneLoader.h"
#include "platform/ui/ScreenInput.h"

namespace wob {
namespace fs = std::filesystem;
namespace {

// Each frame is told that a sixtieth of a second has passed, however long it really took, so the
// speed of the machine doesn't enter into it.
constexpr float kSimFrame = 1.0f / 60;
constexpr uintmax_t kMaxInputBytes = 1 << 20;
// TempStore puts the pid right after this prefix and the clean-up reads it from there, so the two
// must change together.
constexpr const char* kTempPrefix = "wobbalon-sim-";

// Temporary stores of runs that were killed stay behind; their folder names carry the pid of
// the run, so a later run can tell which ones nobody owns any more and remove them.
void RemoveAbandonedTempStores() {
  std::error_code ec;
  for (fs::directory_iterator it(fs::temp_directory_path(ec), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kTempPrefix, 0) != 0) continue;
    // strtol stops at the dash after the pid: "wobbalon-sim-4711-Ab3xYz" gives 4711. A name
    // without a number gives 0 and is passed over below.
    const long pid = std::strtol(name.c_str() + std::strlen(kTempPrefix), nullptr, 10);
    // lstat doesn't follow links, so a link with such a name is not taken for a folder. Folders of
    // other users are left alone too.
    struct stat st {};
    if (pid <= 0 || lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != geteuid())
      continue;
    // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH says it is gone;
    // a refusal for lack of rights means that it is still running.
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

// A fresh store for one run, removed afterwards.
class TempStore {
 public:
  TempStore() {
    RemoveAbandonedTempStores();
    std::string pattern =
        (fs::temp_directory_path() / (kTempPrefix + std::to_string(getpid()) + "-XXXXXX")).string();
    // mkdtemp fills in the X's within `pattern` itself. If it fails, `dir_` stays empty, Path
    // gives an empty string and there is nothing to remove.
    if (mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~TempStore() {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  std::string Path() const { return dir_.empty() ? "" : dir_ + "/store.db"; }

 private:
  std::string dir_;
};

// Empty when the options make sense together, else what is wrong.
std::string OptionProblem(const SimOptions& o) {
  if (!o.bot.empty() && o.bot != "expert" && o.bot != "person")
    return "--bot " + o.bot + " is neither expert nor person";
  if (o.screenshot.empty() && o.at != 0) return "--at needs --screenshot";
  // `at` may equal `steps`, because the screenshot is checked after the frame that reaches the
  // last step.
  if (!o.screenshot.empty() && o.at > o.steps) {
    return "--at " + std::to_string(o.at) + " is past --steps " + std::to_string(o.steps) +
           ": the screenshot would never be taken";
  }
  return {};
}

// Empty when `path` is a script that may be read, else why not.
std::string InputProblem(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec) return ec.message();
  if (status.type() == fs::file_type::directory) return "it is a directory";
  if (status.type() != fs::file_type::regular) return "not a regular file";
  const uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > kMaxInputBytes) {
    return std::to_string(size) + " bytes, larger than the limit of " +
           std::to_string(kMaxInputBytes);
  }
  return {};
}

}  // namespace

// Returns 2 for options, scripts, trace paths or scenes that can't be used, 1 when the run itself
// or its output fails, and 0 otherwise.
int RunSim(const SimOptions& o) {
  if (std::string problem = OptionProblem(o); !problem.empty()) {
    std::cerr << "sim: " << problem << '\n';
    return 2;
  }
  std::vector<ScriptCommand> commands;
  if (!o.input.empty()) {
    if (std::string problem = InputProblem(o.input); !problem.empty()) {
      std::cerr << "sim: cannot read input script " << o.input << ": " << problem << '\n';
      return 2;
    }
    std::ifstream in(o.input);
    if (!in) {
      std::cerr << "sim: cannot read input script " << o.input << '\n';
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
      commands = ParseInputScript(text.str(), o.input);
    } catch (const ScriptError& e) {
      std::cerr << "sim: " << e.what() << '\n';
      return 2;
    }
    // The bot owns the finger; a script beside it may only tap, call and inspect.
    const ScriptCommand* pointer = ScriptSource::FirstPointerCommand(commands);
    if (!o.bot.empty() && pointer) {
      std::cerr << "sim: " << o.input << ":" << pointer->line
                << ": press, move and release are the bot's with --bot " << o.bot
                << "; use tap, call and inspect beside it\n";
      return 2;
    }
  }
  if (!o.screenshot.empty() && !InstalledScreenshotRenderer()) {
    std::cerr << "sim: this build has no renderer for --screenshot\n";
    return 2;
  }

  // Declared outside the try block so that the game is destroyed first and the folder goes only
  // after the store is no longer in use.
  TempStore temp;
  GameOptions g;
  g.dataDir = o.data;
  g.storePath = o.store.empty() ? temp.Path() : o.store;
  g.seed = o.seed;
  g.ads = o.ads;
  g.offline = o.offline;
  g.simulated = true;

  std::ofstream traceFile;
  std::ostream* traceOut = nullptr;
  if (o.trace == "-") {
    traceOut = &std::cout;
  } else if (!o.trace.empty()) {
    traceFile.open(o.trace);
    if (!traceFile) {
      std::cerr << "sim: cannot write trace " << o.trace << '\n';
      return 2;
    }
    traceOut = &traceFile;
  }

  try {
    Game game(g);
    Engine& engine = game.engine();
    engine.GetTrace().SetOutput(traceOut);
    std::unique_ptr<Bot> bot;
    if (o.bot == "expert") bot = std::make_unique<Autoplay>(engine, o.seed);
    if (o.bot == "person") bot = std::make_unique<PersonBot>(engine, o.seed);
    // The bot may be null here. It is declared before the script source, which keeps using it, and
    // so outlives it.
    ScriptSource script(engine, std::move(commands), bot.get());
    // The finger reaches the screen controls and the ad screens as it does in `play`.
    ScreenInput screen(engine, script);
    engine.SetInputSource(&screen);
    std::string start = o.scene.empty() ? game.StartScene() : o.scene;
    if (!engine.Loader().HasScene(start)) {
      std::cerr << "sim: no scene named " << start << '\n';
      return 2;
    }
    engine.LoadSceneNow(start);
    if (o.onStart) o.onStart(engine);
    bool shot = false;
    // Counts steps, not frames.
    while (engine.GetTime().StepCount() < o.steps) {
      engine.RunFrame(kSimFrame);
      if (o.onFrame) o.onFrame(engine);
      // The comparison is >= so that a frame which carries the count past `at` still takes the
      // picture; `shot` keeps it to one.
      if (!o.screenshot.empty() && !shot && engine.GetTime().StepCount() >= o.at) {
        std::string error;
        if (!InstalledScreenshotRenderer()(engine, o.screenshot, &error)) {
          std::cerr << "sim: screenshot failed: " << error << '\n';
          return 1;
        }
        shot = true;
      }
    }
    // With `steps` and `at` both 0 the options pass, yet no frame runs and no picture is taken.
    if (!o.screenshot.empty() && !shot) {
      std::cerr << "sim: no screenshot: the run ended before step " << o.at << '\n';
      return 1;
    }
    // Runs that break off earlier leave no "end" record, so its absence shows an incomplete trace.
    engine.GetTrace().Record("end");
    if (traceOut) traceOut->flush();
    // A full disk or a closed pipe shows only here.
    if (traceOut && !*traceOut) {
      std::cerr << "sim: could not write the whole trace to " << o.trace << '\n';
      return 1;
    }
    // With the trace on standard output the summary keeps out of its way.
    if (bot) {
      (traceOut == &std::cout ? std::cerr : std::cout)
          << (o.bot == "expert" ? "autoplay" : "bot " + o.bot) << ":\n"
          << bot->Summary();
    }
  } catch (const std::exception& e) {
    std::cerr << "sim: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace wob
