/*
 * Checks the validate command by damaging a copy of the shipped data in one way per case and
 * looking for the complaint it should raise. Validate makes the copy, lets the case's function
 * change it and runs the command in this process, so the shipped folder itself is not touched.
 * Writes and Removes build the common changes; the odd ones are lambdas in the table. As the
 * unchanged data is a case of its own and has to pass, a failure elsewhere comes from the change
 * made.
 */
#include "app/ValidateCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "TempDir.h"

namespace wob {
namespace {

namespace fs = std::filesystem;

struct Checked {
  int status;
  std::string out, err;
};

// The shipped data as `arrange` leaves it.
Checked Validate(const std::function<void(const fs::path&)>& arrange) {
  // The folder lasts until the return, which is long enough: the result holds only strings of its
  // own.
  test::TempDir dir("wob-validate");
  const fs::path data = dir / "data";
  fs::copy(WOB_DATA_DIR, data, fs::copy_options::recursive);
  // The row for the unchanged data passes nullptr, and calling an empty std::function would throw.
  if (arrange) arrange(data);
  std::ostringstream out, err;
  const int status = RunValidate(data.string(), out, err);
  return {status, out.str(), err.str()};
}

// One file of the shipped data written with `text`.
std::function<void(const fs::path&)> Writes(const std::string& relative, const std::string& text) {
  // Captured by value, as the function runs long after the temporary strings of its table row are
  // gone.
  return [relative, text](const fs::path& data) {
    // The shipped data need not have the folder, such as materials, and a stream does not create
    // one.
    fs::create_directories((data / relative).parent_path());
    std::ofstream(data / relative) << text;
  };
}

std::function<void(const fs::path&)> Removes(const std::string& relative) {
  // remove_all takes a file or a whole folder, and does not complain when there is nothing to
  // remove.
  return [relative](const fs::path& data) { fs::remove_all(data / relative); };
}

// Each case is data the game cannot run on, or runs on wrongly; validate names the file.
TEST(ValidateCommandTest, RefusesDataTheGameCannotRun) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> arrange;
    std::vector<std::string> expected;  // pieces of standard error; none: the data is sound
  };
  std::ifstream shipped(WOB_DATA_DIR "/settings/ads.json");
  // Read from the shipped file, so the test follows whatever key is there and holds no copy of it.
  const std::string secret = nlohmann::json::parse(shipped).at("sdkKey");
  // Seven prefabs of ten copies of the next.
  const auto prefabChain = [](const fs::path& data) {
    // Q0 holds ten Q1, each of those ten Q2, and so on to Q6 with ten plain objects: 10^7 leaves
    // out of seven small files. The limit of 400000 is passed well before all of them could be
    // built.
    for (int level = 0; level < 7; ++level) {
      std::string children;
      for (int i = 0; i < 10; ++i) {
        children += i ? ", " : "";
        // The last level names no further prefab, so the chain ends and is refused for its size,
        // not as a cycle.
        children += level == 6 ? R"({"name": "L"})"
                               : R"({"prefab": "Q)" + std::to_string(level + 1) + R"("})";
      }
      std::ofstream(data / ("prefabs/Q" + std::to_string(level) + ".json"))
          << R"({"name": "Q", "children": [)" << children << "]}";
    }
  };
  // Some rows turn on one detail. 1e400 is valid JSON but beyond the largest double, about
  // 1.8e308. The ad settings that are not JSON break off inside the key's own text, where a
  // parser's message tends to quote what it last read.
  const std::vector<Case> cases = {
      {"shipped data", nullptr, {}},
      {"sound material",
       Writes("materials/Clay.json", R"({"shader": "lit", "color": "#aa8866"})"),
       {}},
      {"material with an unknown shader",
       Writes("materials/Clay.json", R"({"shader": "toon"})"),
       {"Clay.json", "unknown shader 'toon'"}},
      {"material with a number beyond a double",
       Writes("materials/Clay.json", R"({"glossiness": 1e400})"),
       {"Clay.json", "number overflow"}},
      {"material nested too deep",
       Writes("materials/Clay.json",
              "{\"color\": " + std::string(200, '[') + std::string(200, ']') + "}"),
       {"Clay.json", "nested deeper"}},
      {"ad settings that are not JSON",
       Writes("settings/ads.json", "{\"sdkKey\": \"" + secret),
       {"ads.json", "not valid JSON"}},
      {"ad settings missing a unit",
       Writes("settings/ads.json", R"({"sdkKey": ")" + secret + R"("})"),
       {"ads.json", "interstitialAdUnitId"}},
      {"no ad settings", Removes("settings/ads.json"), {"settings/ads.json: missing"}},
      {"ad settings that are a folder",
       [](const fs::path& data) {
         // The file has to go first: a folder cannot be created under a name that a file holds.
         fs::remove(data / "settings/ads.json");
         fs::create_directory(data / "settings/ads.json");
       },
       {"settings/ads.json", "not a regular file"}},
      {"a prefab the code places by name is missing",
       Removes("prefabs/CoinImg.json"),
       {"prefabs/CoinImg.json: missing", "places this prefab by name"}},
      {"a scene the code loads by name is missing",
       Removes("scenes/WobbalonPlaBattle.json"),
       {"scenes/WobbalonPlaBattle.json: missing"}},
      {"no scenes at all", Removes("scenes"), {"no scenes"}},
      {"an empty folder",
       [](const fs::path& data) {
         fs::remove_all(data);
         fs::create_directory(data);
       },
       {"no scenes", "ads.json: missing"}},
      {"a prefab that is a folder",
       [](const fs::path& data) { fs::create_directory(data / "prefabs/Crate.json"); },
       {"prefabs/Crate.json", "not a regular file"}},
      {"a prefab the code places that is a folder",
       [](const fs::path& data) {
         fs::remove(data / "prefabs/Pop.json");
         fs::create_directory(data / "prefabs/Pop.json");
       },
       {"prefabs/Pop.json", "not a regular file"}},
      {"a prefab linked to a device",
       [](const fs::path& data) { fs::create_symlink("/dev/zero", data / "prefabs/Zero.json"); },
       {"prefabs/Zero.json", "leads outside the data folder"}},
      {"a prefab name that leaves the folder",
       [](const fs::path& data) {
         // The file really exists, one level above the data, where prefabs/../../Evil leads. The
         // refusal is therefore about the name, not about a missing prefab.
         std::ofstream(data / "../Evil.json") << R"({"name": "Evil"})";
         std::ofstream(data / "scenes/Out.json")
             << R"({"objects": [{"name": "A", "children": [{"prefab": "../../Evil"}]}]})";
       },
       {"Out.json", "object under 'A'", "field 'prefab'", "not a plain name"}},
      {"prefabs that copy each other into millions of objects",
       prefabChain,
       {"Q0.json", "more than 400000 objects"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Checked r = Validate(c.arrange);
    // No expected pieces means sound data and status 0; otherwise the status is 1 and each piece
    // must appear in standard error.
    EXPECT_EQ(r.status, c.expected.empty() ? 0 : 1) << r.err;
    for (const std::string& piece : c.expected)
      EXPECT_NE(r.err.find(piece), std::string::npos) << r.err;
    // Searching for the first 20 characters also catches a key that was cut short in a message.
    EXPECT_EQ(r.err.find(secret.substr(0, 20)), std::string::npos) << "a secret reached the log";
  }
}

}  // namespace
}  // namespace wob
