/*
 * Parses input scripts and plays them into the engine. ParseInputScript checks each line and
 * returns commands in step order; ScriptSource::Sample walks them with next_, which only moves
 * forward, and hands each due command to Run. Run keeps finger commands as pointer and axes state,
 * fed to the input each frame, and passes the rest to RunCommand, which acts on the engine at
 * once. Bad syntax throws before anything runs, while an object missing during play is only
 * reported.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <iostream>
#include <sstream>

#include "app/ObjectDump.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Utf8.h"
#include "platform/ui/Button.h"

namespace wob {
namespace {

bool ParseInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole word must be used up: "12x" fails, and so does a number too large for an int.
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseFloat(const std::string& s, float& out) {
  try {
    size_t used = 0;
    out = std::stof(s, &used);
    // stof accepts "nan", "inf" and a number with trailing text, so both checks are needed; its
    // exceptions for no number or overflow become false.
    return used == s.size() && std::isfinite(out);
  } catch (const std::exception&) {
    return false;
  }
}

// The words of a line up to its comment; a double-quoted word may hold spaces and '#'.
std::vector<std::string> Words(const std::string& line,
                               const std::function<void(const std::string&)>& fail) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '#') break;
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '"') {
      const size_t end = line.find('"', i + 1);
      // fail must not return: with end at npos, end + 1 would wrap to 0 and the loop would read
      // the line from its start again.
      if (end == std::string::npos) fail("unterminated quoted name");
      words.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      size_t end = i;
      // A quote ends a bare word as well, so `ab"c d"` gives two words, ab and c d.
      while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])) &&
             line[end] != '#' && line[end] != '"')
        ++end;
      words.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

// Names go into the trace, which is UTF-8 JSON: a line that is not UTF-8 is refused here, with
// its number, rather than ending the run mid-way.
void CheckText(const std::string& line, const std::function<void(const std::string&)>& fail) {
  if (!IsUtf8(line)) fail("the line is not UTF-8 text");
}

}  // namespace

std::vector<ScriptCommand> ParseInputScript(const std::string& text, const std::string& fileName) {
  std::vector<ScriptCommand> out;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    auto fail = [&](const std::string& why) {
      throw ScriptError(fileName + ":" + std::to_string(number) + ": " + why);
    };
    CheckText(line, fail);
    const std::vector<std::string> w = Words(line, fail);
    // Blank and comment-only lines are skipped but still counted, so numbers in messages match the
    // text.
    if (w.empty()) continue;
    ScriptCommand c;
    c.line = number;
    if (!ParseInt(w[0], c.step) || c.step < 0) fail("expected a step number, got '" + w[0] + "'");
    if (w.size() < 2) fail("missing command after the step");
    const std::string& verb = w[1];
    // Reads two words from `at` on, so callers check the word count first.
    auto axes = [&](size_t at) {
      if (!ParseFloat(w[at], c.h) || !ParseFloat(w[at + 1], c.v))
        fail("axes must be numbers, got '" + w[at] + " " + w[at + 1] + "'");
      if (std::fabs(c.h) > 1 || std::fabs(c.v) > 1)
        fail("axes must be within -1..1, got '" + w[at] + " " + w[at + 1] + "'");
    };
    if (verb == "press") {
      c.kind = ScriptCommand::Kind::Press;
      // A bare `press` keeps the axes at 0, which holds the finger down without steering.
      if (w.size() == 4) {
        axes(2);
      } else if (w.size() != 2) {
        fail("usage: STEP press [H V]");
      }
    } else if (verb == "move") {
      c.kind = ScriptCommand::Kind::Move;
      if (w.size() != 4) fail("usage: STEP move H V");
      axes(2);
    } else if (verb == "release") {
      c.kind = ScriptCommand::Kind::Release;
      if (w.size() != 2) fail("usage: STEP release");
    } else if (verb == "tap" || verb == "inspect") {
      c.kind = verb == "tap" ? ScriptCommand::Kind::Tap : ScriptCommand::Kind::Inspect;
      if (w.size() != 3) fail("usage: STEP " + verb + " NAME");
      c.name = w[2];
    } else if (verb == "call") {
      c.kind = ScriptCommand::Kind::Call;
      if (w.size() != 5 && w.size() != 6) fail("usage: STEP call NAME COMPONENT OPERATION [INT]");
      c.name = w[2];
      c.component = w[3];
      c.operation = w[4];
      if (w.size() == 6) {
        int arg = 0;
        if (!ParseInt(w[5], arg)) fail("the operation's argument must be an integer");
        c.arg = arg;
      }
      // Component, operation and argument are checked while parsing, so a misspelling stops the
      // script before its first step. The object's name is looked up only when the command runs.
      const ComponentType* type = ComponentRegistry::Get().Find(c.component);
      if (!type) fail("unknown component '" + c.component + "'");
      const Operation* op = type->FindOperation(c.operation);
      if (!op) fail(c.component + " has no operation '" + c.operation + "'");
      // Catches both a missing argument and a superfluous one.
      if (op->takesInt != c.arg.has_value()) {
        fail(c.component + "." + c.operation +
             (op->takesInt ? " takes one integer argument" : " takes no argument"));
      }
    } else {
      fail("unknown command '" + verb + "'");
    }
    out.push_back(std::move(c));
  }
  // Sample stops at the first command that is not yet due, so it relies on ascending steps.
  // Stability keeps lines of one step in their written order.
  std::stable_sort(out.begin(), out.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.step < b.step; });
  return out;
}

ScriptSource::ScriptSource(Engine& engine, std::vector<ScriptCommand> commands, InputSource* finger)
    : engine_(engine), commands_(std::move(commands)), finger_(finger) {}

const ScriptCommand* ScriptSource::FirstPointerCommand(const std::vector<ScriptCommand>& commands) {
  const ScriptCommand* first = nullptr;
  for (const ScriptCommand& c : commands) {
    const bool pointer = c.kind == ScriptCommand::Kind::Press ||
                         c.kind == ScriptCommand::Kind::Move ||
                         c.kind == ScriptCommand::Kind::Release;
    if (pointer && (!first || c.line < first->line)) first = &c;
  }
  return first;
}

void ScriptSource::Sample(Input& input, int nextStep) {
  // The state at the start of the frame is the reference for what counts as a change, so a press
  // while already down does not hold back a release in the same frame.
  bool wasDown = pointer_.down;
  bool changedPointer = false;
  // Uses <= so that commands whose step has been passed, or that were held back a frame, are still
  // run.
  while (next_ < commands_.size() && commands_[next_].step <= nextStep) {
    const ScriptCommand& c = commands_[next_];
    bool pointerCommand =
        c.kind == ScriptCommand::Kind::Press || c.kind == ScriptCommand::Kind::Release;
    // A press and a release in one frame would cancel out: the second waits a frame.
    if (pointerCommand && changedPointer) break;
    if (pointerCommand) {
      bool down = c.kind == ScriptCommand::Kind::Press;
      changedPointer = down != wasDown;
    }
    Run(c);
    ++next_;
  }
  // With a finger attached, script commands run first and the finger alone then fills the input;
  // pointer_ and axes_ are not used.
  if (finger_) {
    finger_->Sample(input, nextStep);
    return;
  }
  input.SetScriptedAxes(pointer_.down ? axes_ : std::nullopt);
  input.Feed(pointer_);
}

void ScriptSource::Run(const ScriptCommand& c) {
  using Kind = ScriptCommand::Kind;
  switch (c.kind) {
    case Kind::Press:
      pointer_.down = true;
      axes_ = std::make_pair(c.h, c.v);
      break;
    case Kind::Move:
      // A move while the finger is up has no effect: Sample passes axes on only while it is down,
      // and the next press overwrites them.
      axes_ = std::make_pair(c.h, c.v);
      break;
    case Kind::Release:
      pointer_.down = false;
      axes_.reset();
      break;
    default:
      RunCommand(engine_, c);
      break;
  }
}

void RunCommand(Engine& engine, const ScriptCommand& c) {
  using Kind = ScriptCommand::Kind;
  switch (c.kind) {
    case Kind::Tap: {
      GameObject* o = engine.Find(c.name);
      Button* b = o ? o->GetComponent<Button>() : nullptr;
      // A missing object, an object without a button and a press that returns false all give the
      // same message, and the run goes on.
      if (!b || !b->Press()) std::cerr << "input:" << c.line << ": no control '" << c.name << "'\n";
      break;
    }
    case Kind::Call: {
      GameObject* o = engine.Find(c.name);
      const ComponentType* type = ComponentRegistry::Get().Find(c.component);
      const Operation* op = type ? type->FindOperation(c.operation) : nullptr;
      Component* target = nullptr;
      if (o && type) {
        for (auto& comp : o->Components()) {
          // The loop does not stop at a match, so among several components of this type the last
          // one is called.
          if (ComponentRegistry::Get().TypeOf(*comp) == type) target = comp.get();
        }
      }
      if (!target || !op) {
        std::cerr << "input:" << c.line << ": cannot call " << c.name << " " << c.component << " "
                  << c.operation << '\n';
        break;
      }
      // The 0 is a filler for operations that take no argument; parsing has made sure that the
      // others have one.
      op->call(*target, c.arg.value_or(0));
      break;
    }
    case Kind::Inspect:
      // A name that is not found still leaves a record, marked inactive.
      engine.GetTrace().Record("inspect", InspectRecord(engine, c.name));
      break;
    default:
      throw ScriptError("input:" + std::to_string(c.line) +
                        ": a finger command needs the script's finger");
  }
}

}  // namespace wob
