/*
 * Feeds scene and prefab JSON from a temporary data folder to the engine and checks what gets
 * built or how it is refused. Most tests follow one path: DataDir writes the files, an Engine is
 * opened on its root, a scene is loaded or a prefab copied, and then either the components are
 * inspected or the SceneError text is searched. The small components registered at the top give
 * the JSON typed fields and loading rules to exercise. Refusals share a second demand, that the
 * engine's object count returns to what it was before the attempt.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "TempDir.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Recorder.h"
#include "platform/SceneLoader.h"

namespace wob {
namespace test {

// Field kinds that scene data sets.
class Wiring : public Component {
 public:
  int count = 0;
  float speed = 0;
  Vec3 offset;
  Quat turn;
  Color tint;
  // Written in JSON as a path string and resolved to the object at that path.
  Ref<GameObject> target;
  // Also written as an object path, but the object must carry a Recorder; pointing it at an object
  // without one is an error rather than a null reference.
  Ref<Recorder> peer;
  std::vector<Ref<GameObject>> items;
};
// Has no data of its own; its registration as a single instance is what makes a second one in the
// same scene an error.
class Keeper : public Component {};
// Its registration demands an object named StageController, so a scene that holds this component
// without that object is refused.
class Needy : public Component {};

// The quoted names are the keys that scene files use, so renaming one here breaks the JSON in the
// tests below. A key outside this list, such as the misspelt 'cuont', is reported as an unknown
// field.
WOB_REGISTER(Wiring, t) {
  t.Field("count", &Wiring::count)
      .Field("speed", &Wiring::speed)
      .Field("offset", &Wiring::offset)
      .Field("turn", &Wiring::turn)
      .Field("tint", &Wiring::tint)
      .Field("target", &Wiring::target)
      .Field("peer", &Wiring::peer)
      .Field("items", &Wiring::items);
}
WOB_REGISTER(Keeper, t) {
  t.SingleInstance();
}
WOB_REGISTER(Needy, t) {
  t.RequiresObject("StageController");
}

}  // namespace test

namespace {

namespace fs = std::filesystem;
using test::Recorder;
using test::Wiring;

// A throwaway data folder with the given scene and prefab files.
class DataDir {
 public:
  // Both folders exist even when a test writes nothing into them, so links can be placed there
  // directly.
  DataDir() {
    fs::create_directories(dir_ / "data/scenes");
    fs::create_directories(dir_ / "data/prefabs");
  }
  // Takes a path relative to the data folder and makes the folders in between, because an output
  // stream does not create them. Writing the same name again replaces the file.
  void Write(const std::string& relative, const std::string& text) {
    fs::create_directories(fs::path(dir_ / ("data/" + relative)).parent_path());
    // The stream is a temporary that closes at the end of this statement, so the text is fully on
    // disk before an engine reads it.
    std::ofstream(dir_ / ("data/" + relative)) << text;
  }
  // The data folder; beside it is room for files outside it.
  std::string Root() const { return dir_ / "data"; }
  std::string Outside() const { return dir_.Path(); }

 private:
  // Holds the data folder one level down, which leaves Outside() as a place that is beyond the
  // engine's root but still removed with the rest.
  test::TempDir dir_{"wob-loader"};
};

// Plain pointers are enough because the rows are built from string literals, which live as long as
// the program.
struct BadCase {
  const char* what;
  const char* scene;
  const char* expected;  // a piece of the message
};

class MalformedSceneTest : public ::testing::TestWithParam<BadCase> {};

// Runs once per BadCase row. The message must name the scene file and hold the row's expected
// piece, which usually pins the object path, the component or the field at fault.
TEST_P(MalformedSceneTest, IsRefusedWithFileObjectAndField) {
  DataDir data;
  data.Write("scenes/Bad.json", GetParam().scene);
  // Written for all rows, though just the row that overrides a missing child copies it. There the
  // prefab must be sound so that the override is what fails.
  data.Write("prefabs/Box.json", R"({"name": "Box", "children": [{"name": "Lid"}]})");
  Engine engine(data.Root(), nullptr);
  engine.SetLogToStderr(false);
  try {
    engine.LoadSceneNow("Bad");
    // FAIL leaves the test body at once, so the object count is checked after a refusal and not
    // after a wrongly accepted scene.
    FAIL() << "accepted: " << GetParam().what;
  } catch (const SceneError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find("Bad.json"), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
  }
  // Some rows fail late, for instance the dangling reference, whose object 'A' is itself well
  // formed. Whatever was built by then must be gone again.
  EXPECT_EQ(engine.ObjectCount(), 0u) << "a refused scene leaves nothing behind";
}

// Each row breaks one rule in an otherwise small scene, so the message can be tied to that rule.
// Nested objects are reported by path: the misspelt field on child B of A must be blamed on 'A/B'.
INSTANTIATE_TEST_SUITE_P(
    Loader, MalformedSceneTest,
    ::testing::Values(
        BadCase{"syntax", R"({"objects": [ {"name": "A",, } ]})", "parse error"},
        BadCase{"no objects list", R"({"things": []})", "unknown key 'things'"},
        BadCase{"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})",
                "object 'A': unknown key 'colour'"},
        BadCase{"unknown component",
                R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                "object 'A': unknown component 'Nope'"},
        BadCase{"unknown field",
                R"({"objects": [{"name": "A", "children": [{"name": "B",
                   "components": [{"type": "Wiring", "cuont": 1}]}]}]})",
                "object 'A/B': component 'Wiring': unknown field 'cuont'"},
        BadCase{"int given a string",
                R"({"objects": [{"name": "A", "components": [{"type": "Wiring", "count": "3"}]}]})",
                "field 'count': expected an integer"},
        BadCase{"int given a fraction",
                R"({"objects": [{"name": "A", "components": [{"type": "Wiring", "count": 1.5}]}]})",
                "field 'count': expected an integer"},
        BadCase{
            "vector too short",
            R"({"objects": [{"name": "A", "components": [{"type": "Wiring", "offset": [1, 2]}]}]})",
            "field 'offset': expected [x, y, z]"},
        BadCase{
            "bad colour",
            R"({"objects": [{"name": "A", "components": [{"type": "Wiring", "tint": "#12"}]}]})",
            "field 'tint': expected a colour"},
        BadCase{
            "dangling reference",
            R"({"objects": [{"name": "A", "components": [{"type": "Wiring", "target": "/Ghost"}]}]})",
            "field 'target': dangling reference '/Ghost'"},
        BadCase{"dangling item in a list",
                R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Wiring",
                   "items": ["/A", "/A/Nothing"]}]}]})",
                "field 'items': item 1: dangling reference '/A/Nothing'"},
        BadCase{"component reference to an object without it",
                R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Wiring",
                   "peer": "/A"}]}]})",
                "field 'peer': object 'A' has no component"},
        BadCase{"duplicate keeper",
                R"({"objects": [{"name": "A", "components": [{"type": "Keeper"}]},
                               {"name": "B", "components": [{"type": "Keeper"}]}]})",
                "duplicate keeper 'Keeper'"},
        BadCase{"missing required object",
                R"({"objects": [{"name": "A", "components": [{"type": "Needy"}]}]})",
                "missing required object 'StageController'"},
        BadCase{"unknown prefab", R"({"objects": [{"prefab": "Crate"}]})",
                "unknown prefab 'Crate'"},
        BadCase{"override of a missing child",
                R"({"objects": [{"prefab": "Box", "set": {"Hinge": {"Wiring": {"count": 1}}}}]})",
                "no object 'Hinge'"},
        BadCase{"layer out of range", R"({"objects": [{"name": "A", "layer": 40}]})",
                "layer must be 0 to 31"},
        BadCase{"nameless object", R"({"objects": [{"tag": "Player"}]})", "needs a \"name\""}),
    [](const ::testing::TestParamInfo<BadCase>& param) {
      // Test names may hold just letters, digits and underscores, so "int given a string" becomes
      // "int_given_a_string". Two labels that differ only in punctuation would collide.
      std::string n = param.param.what;
      // The cast matters because isalnum is undefined for negative values, which a plain char can
      // have.
      for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n;
    });

// One scene mixes the ways of writing a reference: absolute paths, paths relative to the holder,
// and paths inside a prefab. Holder comes first and points at objects defined after it, so
// resolving while reading would fail.
TEST(SceneLoaderTest, ResolvesEveryReferenceFormAfterTheWholeFileIsBuilt) {
  DataDir data;
  // References point forwards, backwards, into prefab copies and relative to the holder.
  data.Write("prefabs/Box.json", R"({"name": "Box", "children": [{"name": "Lid",
      "components": [{"type": "Recorder", "label": "lid"}]}],
      "components": [{"type": "Wiring", "target": "Lid", "peer": "/Box/Lid"}]})");
  data.Write("scenes/Good.json", R"({"objects": [
      {"name": "Holder", "components": [{"type": "Wiring", "count": 7, "speed": 2.5,
        "offset": [1, 2, 3], "turn": [0, 90, 0], "tint": "#ff000080", "target": "/Later/Deep",
        "peer": "/Crate/Lid", "items": [".", "../Later", "Kid"]}],
       "children": [{"name": "Kid"}]},
      {"name": "Later", "children": [{"name": "Deep"}]},
      {"prefab": "Box", "name": "Crate", "position": [0, 5, 0],
       "set": {"Lid": {"Recorder": {"label": "crate lid"}}}}]})");
  Engine engine(data.Root(), nullptr);
  engine.SetLogToStderr(false);
  engine.LoadSceneNow("Good");

  auto* w = engine.Find("Holder")->GetComponent<Wiring>();
  EXPECT_EQ(w->count, 7);
  EXPECT_FLOAT_EQ(w->speed, 2.5f);
  EXPECT_EQ(w->offset, (Vec3{1, 2, 3}));
  // The turn is given in degrees about each axis: 90 about y swings forward, which is +z, onto +x.
  EXPECT_NEAR((w->turn * Vec3::Forward()).x, 1.0f, 1e-5);
  // The colour's last two digits are its alpha: hex 80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(w->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(w->target.get(), engine.FindPath("Later/Deep"));
  // Proves two things at once: the path reaches a part inside a renamed prefab copy, and the
  // scene's "set" entry has replaced the prefab's own label "lid".
  EXPECT_EQ(w->peer->label, "crate lid");
  ASSERT_EQ(w->items.size(), 3u);
  // The three items cover the relative forms: "." is the holder itself, "../Later" a sibling
  // reached through the parent level, and "Kid" a child.
  EXPECT_EQ(w->items[0].get(), engine.Find("Holder"));
  EXPECT_EQ(w->items[1].get(), engine.Find("Later"));
  EXPECT_EQ(w->items[2].get(), engine.Find("Kid"));

  // Inside the renamed copy, the prefab's own paths still find its parts.
  auto* inner = engine.Find("Crate")->GetComponent<Wiring>();
  // The prefab says "Lid" for its target and "/Box/Lid" for its peer. Both must land in this copy
  // although its root is now called Crate.
  EXPECT_EQ(inner->target.get(), engine.FindPath("Crate/Lid"));
  EXPECT_EQ(inner->peer.get(), engine.FindPath("Crate/Lid")->GetComponent<Recorder>());
  EXPECT_EQ(engine.Find("Crate")->transform().Position(), (Vec3{0, 5, 0}));

  // A run-time copy resolves against itself, not against the scene's copy.
  GameObject& copy = engine.Instantiate("Box", Vec3{3, 0, 0}, Quat::Identity());
  // By now the world holds two lids, one under Crate and one under the new copy, so comparing
  // addresses shows which one was chosen.
  EXPECT_EQ(copy.GetComponent<Wiring>()->target.get(), &copy.transform().Find("Lid")->gameObject());
  EXPECT_EQ(copy.transform().Position(), (Vec3{3, 0, 0}));
}

// Puts one sound scene between two broken files of different kinds. Validation must go on after
// the first error and report the scene before the prefab, which the two indexes below rely on.
TEST(SceneLoaderTest, ValidateReportsEachBrokenFileOnce) {
  DataDir data;
  data.Write("scenes/Fine.json", R"({"objects": [{"name": "A"}]})");
  data.Write("scenes/Broken.json",
             R"({"objects": [{"name": "A", "components": [{"type": "X"}]}]})");
  data.Write("prefabs/Half.json",
             R"({"name": "H", "components": [{"type": "Wiring", "target": "/Q"}]})");
  Engine scratch(data.Root(), nullptr);
  std::vector<std::string> errors = scratch.Loader().ValidateAll(scratch);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("Broken.json"), std::string::npos);
  EXPECT_NE(errors[1].find("Half.json"), std::string::npos);
  // Validation uses the engine as a workbench, and afterwards the engine must be empty again.
  EXPECT_EQ(scratch.ObjectCount(), 0u);
}

// Loading scene "Bad" is refused with a short message that names a data file and holds
// `pieces`, and the engine holds no object afterwards.
void ExpectRefused(const DataDir& data, const std::vector<std::string>& pieces) {
  // A fresh engine per call means that the final count of zero speaks for this load alone.
  Engine engine(data.Root(), nullptr);
  engine.SetLogToStderr(false);
  try {
    engine.LoadSceneNow("Bad");
    // Records the failure without leaving, so the object count below is still checked.
    ADD_FAILURE() << "accepted";
  } catch (const SceneError& e) {
    const std::string message = e.what();
    // Failure output is cut to 300 characters, since a message that wrongly quotes a huge input
    // would flood the log.
    EXPECT_NE(message.find(".json"), std::string::npos) << message.substr(0, 300);
    for (const std::string& piece : pieces)
      EXPECT_NE(message.find(piece), std::string::npos) << message.substr(0, 300);
    // Several inputs are thousands of characters long, so a message that echoed one in full would
    // exceed this bound.
    EXPECT_LT(message.size(), 1000u) << "the message quotes too much";
  }
  EXPECT_EQ(engine.ObjectCount(), 0u) << "a refused scene leaves nothing behind";
}

// Files a mutation fuzzer or a careless edit could make: each is refused with the file, the
// object path or field where there is one, and the limit it broke; none may crash the loader.
TEST(SceneLoaderTest, HostileFilesAreRefusedNeverACrash) {
  // The last two members have defaults, so most rows give just a label, a scene and the expected
  // pieces.
  struct Case {
    std::string what;
    std::string scene;
    std::vector<std::string> expected;  // pieces of the message
    std::string prefab = R"({"name": "Box", "children": [{"name": "Lid"}]})";
    // The row whose prefab has a bad name expects 2: Box.json is broken itself, and the scene that
    // copies it fails too.
    size_t brokenFiles = 1;  // what validate finds, the prefab included
  };
  // The value is pasted in unquoted, so a row can supply any JSON: wiring("speed", "1e400") gives
  // "speed": 1e400.
  const auto wiring = [](const std::string& field, const std::string& value) {
    return R"({"objects": [{"name": "A", "components": [{"type": "Wiring", ")" + field + R"(": )" +
           value + "}]}]}";
  };
  // Repeats the opening and closing text around the inner part: two levels of brackets around
  // nothing give [[]].
  const auto nest = [](int levels, const std::string& open, const std::string& inner,
                       const std::string& close) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += open;
    text += inner;
    for (int i = 0; i < levels; ++i) text += close;
    return text;
  };
  // Exceeds both the 200-character limit on names and the 1000-character bound on messages, so
  // quoting it whole would fail the test as well.
  const std::string longName(5000, 'x');
  // Rows on either side of a limit fail at different stages. 1e400 overflows a double during
  // parsing, while 1e300 is a valid double that is too large for the float field. Ninety brackets
  // plus the five levels of scene around them stay under the depth limit of 100, so it is the
  // field's own type check that must refuse them. The last row pads a valid number with 17 MiB of
  // spaces, leaving size as the one thing wrong.
  const std::vector<Case> cases = {
      {"number beyond a double", wiring("speed", "1e400"), {"number overflow"}},
      {"number beyond a float", wiring("speed", "1e300"), {"field 'speed'", "out of range"}},
      {"vector beyond a float", wiring("offset", "[0, 1e39, 0]"), {"field 'offset'", "range"}},
      {"position beyond a float",
       R"({"objects": [{"name": "A", "position": [0, -1e39, 0]}]})",
       {"object 'A'", "out of range"}},
      {"integer beyond 64 bits signed",
       wiring("count", "18446744073709551615"),
       {"field 'count'", "out of range"}},
      {"non-string name", R"({"objects": [{"name": 5}]})", {"needs a \"name\" string"}},
      {"non-string name over a prefab",
       R"({"objects": [{"prefab": "Box", "name": ["x"]}]})",
       {"object 'Box'", "expected a string"}},
      {"prefab with a non-string name",
       R"({"objects": [{"prefab": "Box"}]})",
       {"Box.json", "needs a \"name\" string"},
       R"({"name": {"a": 1}})",
       2},
      {"prefab name of thousands of characters",
       R"({"objects": [{"prefab": ")" + longName + R"("}]})",
       {"field 'prefab'", "limit of 200"}},
      {"object name of thousands of characters",
       R"({"objects": [{"name": ")" + longName + R"("}]})",
       {"field 'name'", "limit of 200"}},
      {"tag of thousands of characters",
       R"({"objects": [{"name": "A", "tag": ")" + longName + R"("}]})",
       {"object 'A'", "field 'tag'", "limit of 200"}},
      {"children chain of 5000 levels",
       R"({"objects": [)" + nest(5000, R"({"name": "A", "children": [)", "", "]}") + "]}",
       {"nested deeper than the limit of 100"}},
      {"arrays of arrays of 100000 levels",
       wiring("items", nest(100000, "[", "", "]")),
       {"nested deeper than the limit of 100"}},
      {"deep value in a reference field",
       wiring("target", nest(90, "[", "\"/A\"", "]")),
       {"field 'target'", "expected an object path"}},
      {"deep value in a list of references",
       wiring("items", nest(90, "[", "\"/A\"", "]")),
       {"field 'items'", "item 0"}},
      {"file larger than the limit",
       wiring("count", "1" + std::string(17 << 20, ' ')),
       {"larger than the limit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder per row keeps the files of one row from counting among the broken files of the
    // next.
    DataDir data;
    data.Write("scenes/Bad.json", c.scene);
    data.Write("prefabs/Box.json", c.prefab);
    ExpectRefused(data, c.expected);
    // validate goes through the same checks and keeps going past the broken file.
    data.Write("scenes/Fine.json", R"({"objects": [{"name": "A"}]})");
    Engine scratch(data.Root(), nullptr);
    // Fine.json adds nothing to the count, so the number is exactly the broken files of the row.
    EXPECT_EQ(scratch.Loader().ValidateAll(scratch).size(), c.brokenFiles);
  }
}

// A name from data that becomes a path stays one plain name inside the data folder; whatever
// is there instead of a file is named by its path.
TEST(SceneLoaderTest, NamesThatLeaveTheDataFolderAreRefused) {
  struct Case {
    const char* what;
    std::string scene;
    std::vector<std::string> expected;  // pieces of the message
    // Optional setup that puts files, folders or links on disk. It runs before the load, and rows
    // that need just a bad name leave it out.
    std::function<void(DataDir&)> arrange = nullptr;
  };
  // The copy sits below an object called Top, so an error raised before the copy has a name can
  // still say where it is: "object under 'Top'".
  const auto prefab = [](const std::string& name) {
    return R"({"objects": [{"name": "Top", "children": [{"prefab": ")" + name + R"("}]}]})";
  };
  const auto material = [](const std::string& name) {
    return R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "material": ")" +
           name + R"("}]}]})";
  };
  const std::vector<Case> cases = {
      {"prefab up and out",
       prefab("../../outside/Evil"),
       {"object under 'Top'", "field 'prefab'", "not a plain name"},
       [](DataDir& d) {
         fs::create_directories(d.Outside() + "/outside");
         // The target is a well-formed prefab, so nothing about its content can be the cause of
         // the refusal.
         std::ofstream(d.Outside() + "/outside/Evil.json") << R"({"name": "Evil"})";
       }},
      {"prefab in a sub-folder", prefab("sub/Box"), {"field 'prefab'", "separator"}},
      {"prefab with a backslash", prefab("sub\\\\Box"), {"field 'prefab'", "separator"}},
      {"prefab with a NUL", prefab("Box\\u0000.json"), {"field 'prefab'", "NUL"}},
      {"prefab named ..", prefab(".."), {"field 'prefab'", "'..'"}},
      {"empty prefab name", prefab(""), {"field 'prefab'", "empty name"}},
      {"prefab linked out of the folder",
       prefab("Evil"),
       {"field 'prefab'", "prefabs/Evil.json", "leads outside the data folder"},
       [](DataDir& d) {
         std::ofstream(d.Outside() + "/Evil.json") << R"({"name": "Evil"})";
         // Here the name itself is plain. The check has to follow the link and judge where it
         // ends, not where it starts.
         fs::create_symlink(d.Outside() + "/Evil.json", d.Root() + "/prefabs/Evil.json");
       }},
      {"prefab linked to a device",
       prefab("Zero"),
       {"prefabs/Zero.json", "leads outside the data folder"},
       [](DataDir& d) { fs::create_symlink("/dev/zero", d.Root() + "/prefabs/Zero.json"); }},
      {"prefab that is a folder",
       prefab("Dir"),
       {"field 'prefab'", "prefabs/Dir.json", "not a regular file"},
       [](DataDir& d) { fs::create_directories(d.Root() + "/prefabs/Dir.json"); }},
      {"dangling prefab link",
       prefab("Gone"),
       {"prefabs/Gone.json", "cannot be resolved"},
       [](DataDir& d) {
         // The link points inside the data folder but at nothing, so the expected cause is a link
         // that cannot be resolved rather than one that leads outside.
         fs::create_symlink(d.Root() + "/nothing", d.Root() + "/prefabs/Gone.json");
       }},
      {"material up and out",
       material("../../outside/Evil"),
       {"object 'A'", "component 'MeshRenderer'", "field 'material'", "not a plain name"}},
      {"material linked out of the folder",
       material("Evil"),
       {"field 'material'", "leads outside the data folder"},
       [](DataDir& d) {
         std::ofstream(d.Outside() + "/Evil.json") << R"({"shader": "lit"})";
         fs::create_directories(d.Root() + "/materials");
         // Materials need the same treatment of links as prefabs; the folder is made here because
         // DataDir does not create it.
         fs::create_symlink(d.Outside() + "/Evil.json", d.Root() + "/materials/Evil.json");
       }},
      {"texture up and out",
       R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "material":
          {"texture": "../../../etc/passwd"}}]}]})",
       {"object 'A'", "field 'material'", "material key 'texture'", "not a plain name"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataDir data;
    data.Write("scenes/Bad.json", c.scene);
    if (c.arrange) c.arrange(data);
    std::vector<std::string> pieces = c.expected;
    // The scene that asked for the name must be mentioned too, even when the message is about a
    // file in another folder.
    pieces.push_back("Bad.json");
    ExpectRefused(data, pieces);
    // validate says the same, and so do the game's own lookups.
    Engine scratch(data.Root(), nullptr);
    EXPECT_FALSE(scratch.Loader().ValidateAll(scratch).empty());
  }
  DataDir data;
  Engine engine(data.Root(), nullptr);
  // The yes-or-no lookups answer false for such names, whereas Instantiate throws the same
  // SceneError as a scene load.
  for (const char* name : {"../scenes/X", "a/b", ".."}) {
    EXPECT_FALSE(engine.Loader().HasScene(name)) << name;
    EXPECT_FALSE(engine.Loader().HasPrefab(name)) << name;
    EXPECT_THROW(engine.Loader().Instantiate(engine, name, nullptr), SceneError) << name;
  }
}

// Small files that copy each other many times over are refused by count, not by depth, and
// quickly: seven prefabs of ten copies of the next would make ten million objects.
TEST(SceneLoaderTest, ObjectsThatCopiesMultiplyAreBounded) {
  DataDir data;
  // P0 to P5 each hold ten copies of the next prefab, and P6 holds ten plain leaves, giving 10^7
  // leaves. The nesting is just eight objects deep, far below the depth limit, so the count has to
  // stop it.
  for (int level = 0; level < 7; ++level) {
    std::string children;
    for (int i = 0; i < 10; ++i) {
      if (i) children += ", ";
      children += level == 6 ? R"({"name": "Leaf"})"
                             : R"({"prefab": "P)" + std::to_string(level + 1) + R"("})";
    }
    data.Write("prefabs/P" + std::to_string(level) + ".json",
               R"({"name": "P)" + std::to_string(level) + R"(", "children": [)" + children + "]}");
  }
  data.Write("scenes/Bad.json", R"({"objects": [{"prefab": "P0"}]})");
  ExpectRefused(data, {"Bad.json", "more than " + std::to_string(SceneLoader::kMaxBuildObjects)});
  Engine engine(data.Root(), nullptr);
  // Starting one level down still asks for 10^6 leaves, which shows that the bound covers direct
  // copies and not just scene loads. It needs kMaxBuildObjects to stay below that number.
  EXPECT_THROW(engine.Loader().Instantiate(engine, "P1", nullptr), SceneError);
  EXPECT_EQ(engine.ObjectCount(), 0u);
}

// A copy that fails half way under a live parent takes back what it built: nothing under the
// parent, nothing found by path, nothing held.
TEST(SceneLoaderTest, APrefabThatFailsHalfWayLeavesNothingUnderItsParent) {
  DataDir data;
  data.Write("scenes/Good.json", R"({"objects": [{"name": "Stage"}]})");
  // The child "Made" is sound and listed first; the fault is a dangling reference in its sibling.
  // The copy is therefore partly built when it fails.
  data.Write("prefabs/Half.json", R"({"name": "Half", "children": [{"name": "Made"},
      {"name": "Broken", "components": [{"type": "Wiring", "target": "/Nowhere"}]}]})");
  Engine engine(data.Root(), nullptr);
  engine.SetLogToStderr(false);
  engine.LoadSceneNow("Good");
  GameObject* stage = engine.Find("Stage");
  // The stage itself is counted, so the comparison is with this number and not with zero.
  const size_t before = engine.ObjectCount();
  EXPECT_THROW(engine.Instantiate("Half", stage), SceneError);
  EXPECT_TRUE(stage->transform().Children().empty());
  EXPECT_EQ(engine.FindPath("Stage/Half"), nullptr);
  EXPECT_EQ(engine.ObjectCount(), before);
  // A frame runs so that anything left waiting to start or to be destroyed would show up in the
  // second count.
  engine.RunFrame(1.0f / 60);
  EXPECT_EQ(engine.ObjectCount(), before);
}

// Names that cannot be file names are simply unknown, for the game code's lookups too.
TEST(SceneLoaderTest, OverlongNamesAreUnknownScenesAndPrefabs) {
  DataDir data;
  Engine engine(data.Root(), nullptr);
  // Longer than common file systems accept for one name, so asking the disk about it gives an
  // error instead of a plain "not found".
  const std::string longName(5000, 'x');
  EXPECT_FALSE(engine.Loader().HasScene(longName));
  EXPECT_FALSE(engine.Loader().HasPrefab(longName));
  // The lookups above answer false, while the calls that must produce objects throw SceneError and
  // let no other kind of exception out.
  EXPECT_THROW(engine.Loader().BuildScene(engine, longName), SceneError);
  EXPECT_THROW(engine.Loader().Instantiate(engine, longName, nullptr), SceneError);
}

}  // namespace
}  // namespace wob
