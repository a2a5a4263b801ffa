#include "app/SimCommand.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Autoplay.h"
#include "app/Game.h"
#include "app/InputScript.h"
#include "app/Screenshot.h"
#include "platform/SceneLoader.h"
#include "platform/ui/ScreenInput.h"

namespace wob {
namespace fs = std::filesystem;
namespace {

constexpr float kSimFrame = 1.0f / 60;

// A fresh store for one run, removed afterwards.
class TempStore {
 public:
  TempStore() {
    std::string pattern = (fs::temp_directory_path() / "wobbalon-sim-XXXXXX").string();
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

}  // namespace

int RunSim(const SimOptions& o) {
  std::vector<ScriptCommand> commands;
  if (!o.input.empty()) {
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
  }
  if (!o.screenshot.empty() && !InstalledScreenshotRenderer()) {
    std::cerr << "sim: this build has no renderer for --screenshot\n";
    return 2;
  }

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
    ScriptSource script(engine, std::move(commands));
    Autoplay bot(engine, o.seed);
    // The finger reaches the screen controls and the ad screens as it does in `play`.
    ScreenInput screen(engine, o.autoplay ? static_cast<InputSource&>(bot) : script);
    engine.SetInputSource(&screen);
    std::string start = o.scene.empty() ? game.StartScene() : o.scene;
    if (!engine.Loader().HasScene(start)) {
      std::cerr << "sim: no scene named " << start << '\n';
      return 2;
    }
    engine.LoadSceneNow(start);
    bool shot = false;
    while (engine.GetTime().StepCount() < o.steps) {
      engine.RunFrame(kSimFrame);
      if (!o.screenshot.empty() && !shot && engine.GetTime().StepCount() >= o.at) {
        std::string error;
        if (!InstalledScreenshotRenderer()(engine, o.screenshot, &error)) {
          std::cerr << "sim: screenshot failed: " << error << '\n';
          return 1;
        }
        shot = true;
      }
    }
    engine.GetTrace().Record("end");
    if (traceOut) traceOut->flush();
    // With the trace on standard output the summary keeps out of its way.
    if (o.autoplay)
      (traceOut == &std::cout ? std::cerr : std::cout) << "autoplay:\n" << bot.Summary();
  } catch (const std::exception& e) {
    std::cerr << "sim: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace wob
