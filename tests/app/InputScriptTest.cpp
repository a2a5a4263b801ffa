/*
 * Checks scripted input from its text to its effect. ParseInputScript turns lines of a step, a
 * command and its arguments into commands ordered by step, or throws a ScriptError; InspectRecord
 * describes an object given by a path; ScriptSource feeds parsed commands to an Engine as pointer
 * and joystick input. The parsing tests need no engine. Those that play a script set the source
 * before the first RunFrame and read the input and joystick state after frames have run.
 */
#include <gtest/gtest.h>

#include "app/InputScript.h"
#include "app/ObjectDump.h"
#include "platform/Engine.h"
#include "platform/ui/FloatingJoystick.h"

namespace wob {
namespace {

// The tap is written after the press but has step 3 against 10, so it must come out first. The
// press's -1 sits exactly on the allowed limit.
TEST(InputScriptTest, ParsesEveryCommandAndSortsByStep) {
  auto commands = ParseInputScript(
      "# a comment line\n"
      "10 press 0.5 -1   # trailing comment\n"
      "3 tap StartButton\n"
      "12 move 1 0\n"
      "20 release\n"
      "20 call SkinManager SkinManager ChangeSkinX 4\n"
      "25 inspect Player\n");
  ASSERT_EQ(commands.size(), 6u);
  EXPECT_EQ(commands[0].kind, ScriptCommand::Kind::Tap);
  EXPECT_EQ(commands[1].kind, ScriptCommand::Kind::Press);
  EXPECT_FLOAT_EQ(commands[1].v, -1);
  EXPECT_EQ(commands[3].kind, ScriptCommand::Kind::Release) << "same step keeps file order";
  EXPECT_EQ(commands[4].arg, 4);
  EXPECT_EQ(commands[5].name, "Player");
}

struct BadLine {
  const char* line;
  // A fragment looked for inside the message, so the wording around it is free to change.
  const char* expected;
};

class BadScriptTest : public ::testing::TestWithParam<BadLine> {};

// The bad line follows a valid one, so the 2 in the message shows that lines are counted from one
// and that the right one is blamed.
TEST_P(BadScriptTest, NamesTheLineAndTheFault) {
  try {
    ParseInputScript(std::string("1 release\n") + GetParam().line + "\n", "play.txt");
    // Reached only when nothing was thrown. An exception of another type is not caught here, and
    // GoogleTest reports it as a failure.
    FAIL() << "accepted " << GetParam().line;
  } catch (const ScriptError& e) {
    std::string m = e.what();
    EXPECT_NE(m.find("play.txt:2:"), std::string::npos) << m;
    EXPECT_NE(m.find(GetParam().expected), std::string::npos) << m;
  }
}

// Component and operation names are refused while parsing, with no engine present, so a misspelt
// one fails before a run starts. The nan case matters because NaN compares false against both
// limits and could slip through a plain range test.
INSTANTIATE_TEST_SUITE_P(
    Script, BadScriptTest,
    ::testing::Values(
        BadLine{"x press", "expected a step number"}, BadLine{"-4 press", "expected a step number"},
        BadLine{"5", "missing command"}, BadLine{"5 jump", "unknown command 'jump'"},
        BadLine{"5 press 1", "usage: STEP press [H V]"},
        BadLine{"5 move a b", "axes must be numbers"}, BadLine{"5 tap", "usage: STEP tap NAME"},
        BadLine{"5 call A B", "usage: STEP call"}, BadLine{"5 call A B C x", "must be an integer"},
        BadLine{"5 press 1.5 0", "within -1..1"}, BadLine{"5 move 0 -1.01", "within -1..1"},
        BadLine{"5 move nan 0", "axes must be numbers"}, BadLine{"5 tap \"Start", "unterminated"},
        BadLine{"5 call A Nope Go", "unknown component"},
        BadLine{"5 call A SkinManager Fly", "no operation 'Fly'"},
        BadLine{"5 call A SkinManager ChangeSkinX", "takes one integer argument"}));

// Names with spaces (and '#') are written in double quotes, as the objects are named.
TEST(InputScriptTest, QuotedNamesKeepTheirSpaces) {
  auto commands = ParseInputScript(
      "1 tap \"Skin Button\"  # the skin screen\n"
      "2 inspect \"Stage #3\"\n"
      "3 call \"Stage 1\" SkinManager ChangeSkinX 2\n"
      "4 press -1 1\n");
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[0].name, "Skin Button");
  // Inside quotes the # belongs to the name; after the closing quote on the first line it starts a
  // comment.
  EXPECT_EQ(commands[1].name, "Stage #3");
  EXPECT_EQ(commands[2].name, "Stage 1");
  EXPECT_EQ(commands[2].arg, 2);
  EXPECT_FLOAT_EQ(commands[3].h, -1);
}

// inspect takes a path: the head is an active object found by name anywhere, or a root; the
// record keeps the path as written.
TEST(InputScriptTest, InspectFindsAnObjectByItsPath) {
  Engine engine(WOB_FIXTURES "/lifecycle", nullptr);
  GameObject& rivals = engine.CreateObject("Rivals");
  GameObject& first = engine.CreateObject("Rival1", &rivals);
  engine.CreateObject("bod", &first).transform().SetPosition({1, 2, 3});
  GameObject& second = engine.CreateObject("Rival2", &rivals);
  engine.CreateObject("bod", &second).transform().SetPosition({4, 5, 6});
  // Rival2 can no longer be the head of a path, yet Rivals/Rival2/bod still reaches its child.
  // That child was not switched off itself, but its record says inactive because its parent is.
  second.SetActive(false);
  engine.CreateObject("Skin Players").transform().SetPosition({7, 0, 0});
  // The child gets no position of its own, so the expected (7, 0, 0) comes from its parent:
  // records hold world positions.
  engine.CreateObject("Display 1", engine.Find("Skin Players"));
  // Here the slash is part of a root's own name, and no object A exists to start a path.
  engine.CreateObject("A/B").transform().SetPosition({0, 0, 9});
  struct Case {
    const char* name;
    bool found;
    bool active;
    Vec3 position;
  };
  for (Case c :
       {Case{"Rival1/bod", true, true, {1, 2, 3}}, Case{"Rivals/Rival1/bod", true, true, {1, 2, 3}},
        Case{"Rivals/Rival2/bod", true, false, {4, 5, 6}}, Case{"Rival2/bod", false, false, {}},
        Case{"Rival1/head", false, false, {}}, Case{"Rival1/bod/", false, false, {}},
        Case{"Skin Players/Display 1", true, true, {7, 0, 0}},
        Case{"A/B", true, true, {0, 0, 9}}}) {
    SCOPED_TRACE(c.name);
    nlohmann::json r = InspectRecord(engine, c.name);
    EXPECT_EQ(r["name"], c.name);
    EXPECT_EQ(r["active"], c.active);
    if (!c.found) {
      EXPECT_TRUE(r["position"].is_null());
      continue;
    }
    ASSERT_FALSE(r["position"].is_null());
    EXPECT_EQ(Vec3(r["position"][0], r["position"][1], r["position"][2]), c.position);
  }
  auto commands = ParseInputScript("3 inspect \"Skin Players/Display 1\"\n");
  EXPECT_EQ(commands[0].name, "Skin Players/Display 1");
}

// A scripted press drives the pointer and the joystick's axes; a press and a release due in the
// same frame are spread over two frames so the press is seen.
TEST(InputScriptTest, FeedsPointerAndJoystickAtTheirSteps) {
  Engine engine(WOB_FIXTURES "/lifecycle", nullptr);
  GameObject& fj = engine.CreateObject("FJ");
  auto& stick = fj.AddComponent<FloatingJoystick>();
  // Four commands give three edges: the move at step 6 changes the axes of a press already held.
  ScriptSource source(engine,
                      ParseInputScript("2 press 0.25 1\n2 release\n5 press\n6 move -1 0\n"));
  engine.SetInputSource(&source);
  std::vector<std::pair<int, std::string>> seen;
  for (int frame = 0; frame < 12; ++frame) {
    engine.RunFrame(1.0f / 60);
    const Input& in = engine.GetInput();
    if (in.Pressed()) seen.emplace_back(engine.GetTime().StepCount(), "press");
    if (in.Released()) seen.emplace_back(engine.GetTime().StepCount(), "release");
    // The second press names no axes, so the values are checked at the first alone.
    if (in.Pressed() && seen.size() == 1) {
      EXPECT_FLOAT_EQ(stick.Horizontal(), 0.25f);
      EXPECT_FLOAT_EQ(stick.Vertical(), 1.0f);
    }
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].second, "press");
  EXPECT_EQ(seen[1].second, "release");
  EXPECT_GT(seen[1].first, seen[0].first);
  EXPECT_EQ(seen[2].second, "press");
  // Nothing releases the second press, so the move's -1 still stands when the loop ends.
  EXPECT_FLOAT_EQ(stick.Horizontal(), -1.0f);
  EXPECT_TRUE(source.Finished());
}

}  // namespace
}  // namespace wob

namespace wob {
namespace {

TEST(InputScriptTest, JoystickKeepsItsHandleElementAtTheHandle) {
  Engine engine(WOB_FIXTURES "/lifecycle", nullptr);
  GameObject& handle = engine.CreateObject("Handle");
  handle.transform().SetLocalPosition({10, 10, 0});
  auto& stick = engine.CreateObject("FJ").AddComponent<FloatingJoystick>();
  stick.handle = &handle;
  ScriptSource source(engine, ParseInputScript("1 press 0.5 -1\n5 release\n"));
  engine.SetInputSource(&source);
  // Four frames end before the release due at step 5, so the position is taken while the stick is
  // held.
  for (int frame = 0; frame < 4; ++frame) engine.RunFrame(1.0f / 60);
  Vec3 held = handle.transform().LocalPosition();
  // The handle sits at the press point plus axis times range: half a range along x, and a full
  // range subtracted along y for the axis of -1.
  EXPECT_FLOAT_EQ(held.x, engine.GetInput().DownX() + 0.5f * stick.handleRange);
  EXPECT_FLOAT_EQ(held.y, engine.GetInput().DownY() - stick.handleRange);
  for (int frame = 0; frame < 6; ++frame) engine.RunFrame(1.0f / 60);
  EXPECT_EQ(handle.transform().LocalPosition(), held) << "left where it was once released";
}

}  // namespace
}  // namespace wob
