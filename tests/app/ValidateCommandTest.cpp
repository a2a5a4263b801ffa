/*
 * Runs the data validator in-process on a copy of the shipped data in which one file may be
 * replaced or added. Validate makes the copy, writes the changed file, calls RunValidate and
 * returns its status and both output texts; the copy is a local temporary folder, so the shipped
 * files are not touched. The table then pairs each change with pieces of the expected error text,
 * and each case also checks that the SDK key does not show up there.
 */
#include "app/ValidateCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "TempDir.h"

namespace wob {
namespace {

namespace fs = std::filesystem;

// The shipped data, with one file replaced or added.
struct Checked {
  int status;
  std::string out, err;
};

Checked Validate(const std::string& relative, const std::string& text) {
  test::TempDir dir("wob-validate");
  fs::copy(WOB_DATA_DIR, dir.Path(), fs::copy_options::recursive);
  if (!relative.empty()) {
    // A new material may need a folder the data does not have yet; where the folder exists this
    // does nothing.
    fs::create_directories(fs::path(dir / relative).parent_path());
    std::ofstream(dir / relative) << text;
  }
  std::ostringstream out, err;
  const int status = RunValidate(dir.Path(), out, err);
  return {status, out.str(), err.str()};
}

TEST(ValidateCommandTest, ChecksMaterialsAndAdSettingsBesideScenes) {
  struct Case {
    const char* what;
    std::string file, text;
    // This list also decides the status: empty expects 0, otherwise 1 with each piece present.
    std::vector<std::string> expected;  // pieces of standard error; none: the data is sound
  };
  std::ifstream shipped(WOB_DATA_DIR "/settings/ads.json");
  // Read from the shipped settings at run time, so the test follows the file and need not hold the
  // key itself. `at` throws if the entry is gone.
  const std::string secret = nlohmann::json::parse(shipped).at("sdkKey");
  // 1e400 lies beyond the largest double, about 1.8e308. The broken settings stop inside the key's
  // string because JSON parse errors tend to quote the text last read, which here would be the
  // key.
  const std::vector<Case> cases = {
      {"shipped data", "", "", {}},
      {"sound material", "materials/Clay.json", R"({"shader": "lit", "color": "#aa8866"})", {}},
      {"material with an unknown shader",
       "materials/Clay.json",
       R"({"shader": "toon"})",
       {"Clay.json", "unknown shader 'toon'"}},
      {"material with a number beyond a double",
       "materials/Clay.json",
       R"({"glossiness": 1e400})",
       {"Clay.json", "number overflow"}},
      {"material nested too deep",
       "materials/Clay.json",
       "{\"color\": " + std::string(200, '[') + std::string(200, ']') + "}",
       {"Clay.json", "nested deeper"}},
      {"ad settings that are not JSON",
       "settings/ads.json",
       "{\"sdkKey\": \"" + secret,
       {"ads.json", "not valid JSON"}},
      {"ad settings missing a unit",
       "settings/ads.json",
       R"({"sdkKey": ")" + secret + R"("})",
       {"ads.json", "interstitialAdUnitId"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Checked r = Validate(c.file, c.text);
    EXPECT_EQ(r.status, c.expected.empty() ? 0 : 1) << r.err;
    for (const std::string& piece : c.expected)
      EXPECT_NE(r.err.find(piece), std::string::npos) << r.err;
    // Looking for the first 20 characters also catches a message that quotes the key but cuts it
    // short.
    EXPECT_EQ(r.err.find(secret.substr(0, 20)), std::string::npos) << "a secret reached the log";
  }
}

}  // namespace
}  // namespace wob
