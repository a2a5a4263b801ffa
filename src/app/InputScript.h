#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Input.h"

namespace wob {

class Engine;

struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One line of an input script: "STEP press [H V]", "STEP move H V", "STEP release",
// "STEP tap NAME", "STEP call NAME COMPONENT OPERATION [INT]", "STEP inspect NAME". A name
// with spaces is written in double quotes.
struct ScriptCommand {
  enum class Kind { Press, Move, Release, Tap, Call, Inspect };
  int step = 0;
  Kind kind = Kind::Press;
  float h = 0, v = 0;
  std::string name, component, operation;
  std::optional<int> arg;
  int line = 0;
};

// Throws ScriptError naming the line. Commands come back sorted by step, stable.
std::vector<ScriptCommand> ParseInputScript(const std::string& text,
                                            const std::string& fileName = "input");

// Runs a `tap`, `call` or `inspect` command at once (a control that is not there is reported on
// standard error, as in a script). Throws ScriptError for the finger's commands.
void RunCommand(Engine& engine, const ScriptCommand& c);

// Feeds a parsed script into the engine: each command takes effect in the first frame whose
// next physics step is at or past the command's step. With a `finger` (the bot), the finger
// is its and the script has only tap, call and inspect lines.
class ScriptSource : public InputSource {
 public:
  // Where the script's finger touches the reference canvas: its middle.
  static constexpr float kFingerX = 540, kFingerY = 960;

  ScriptSource(Engine& engine, std::vector<ScriptCommand> commands, InputSource* finger = nullptr);
  // The first press, move or release line, which a script beside a finger may not have.
  static const ScriptCommand* FirstPointerCommand(const std::vector<ScriptCommand>& commands);
  void Sample(Input& input, int nextStep) override;
  bool Finished() const { return next_ >= commands_.size(); }
  // A command after the others (a recording's next line); its step must not be earlier.
  void Append(ScriptCommand c) { commands_.push_back(std::move(c)); }

 private:
  void Run(const ScriptCommand& c);
  Engine& engine_;
  std::vector<ScriptCommand> commands_;
  InputSource* finger_ = nullptr;
  size_t next_ = 0;
  PointerState pointer_{false, kFingerX, kFingerY};
  std::optional<std::pair<float, float>> axes_;
};

}  // namespace wob
