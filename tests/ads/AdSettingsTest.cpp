/*
 * Exercises loading of ad settings from a JSON file with environment overrides: accepted values,
 * overrides, refusals and broken files. The fixture writes JSON to a temporary ads.json and loads
 * it with a map in place of the process environment. The override and refusal tests start from
 * kGood and change only what they examine. Refusals are judged by the error message, both by what
 * it must say and by what it must not repeat.
 */
#include "platform/sdk/AdSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "ads/AdsWorld.h"

namespace wob {
namespace {

using adstest::kSettingsFile;
using adstest::TempDir;

// Every value has an accepted form: a key of 43 + 42 letters and one '-', 86 characters in all,
// three different ad units of 16 lower-case hex digits, and a 12-character token.
const nlohmann::json kGood = {
    {"sdkKey", std::string(43, 'A') + std::string(42, 'z') + "-"},
    {"interstitialAdUnitId", "0123456789abcdef"},
    {"rewardedAdUnitId", "fedcba9876543210"},
    {"bannerAdUnitId", "00112233445566ff"},
    {"attributionAppToken", "abc123def456"},
};

class AdSettingsTest : public ::testing::Test {
 protected:
  std::string Write(const nlohmann::json& j) {
    std::string path = dir / "ads.json";
    std::ofstream(path) << j.dump();
    return path;
  }
  AdSettings Load(const nlohmann::json& j, std::map<std::string, std::string> env = {}) {
    // The lambda owns its map, so the pointers it returns stay valid while the lambda lives. A
    // missing name gives nullptr, as getenv does, which differs from a variable set to an empty
    // string.
    return AdSettings::Load(Write(j), [env = std::move(env)](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    });
  }
  // Returns the SettingsError's text, or an empty string when loading succeeds. An exception of
  // another type passes through and fails the test.
  std::string ErrorOf(const nlohmann::json& j, std::map<std::string, std::string> env = {}) {
    try {
      Load(j, std::move(env));
    } catch (const SettingsError& e) {
      return e.what();
    }
    return "";
  }
  TempDir dir;
};

TEST_F(AdSettingsTest, TheShippedDevelopmentValuesHaveTheRightForms) {
  // This lookup finds no variable at all, so the environment of the machine running the test can't
  // change the result.
  AdSettings s = AdSettings::Load(kSettingsFile, [](const char*) { return nullptr; });
  EXPECT_EQ(s.sdkKey.size(), 86u);
  EXPECT_EQ(s.attributionAppToken.size(), 12u);
  EXPECT_EQ(s.attributionEnvironment, "production");
  EXPECT_NE(s.interstitialAdUnitId, s.rewardedAdUnitId);
}

TEST_F(AdSettingsTest, TheEnvironmentOverridesTheFile) {
  AdSettings s = Load(kGood, {{"WOB_REWARDED_AD_UNIT", "aaaaaaaaaaaaaaaa"},
                              {"WOB_ATTRIBUTION_APP_TOKEN", "zzzzzzzzzzzz"},
                              {"WOB_BANNER_AD_UNIT", ""}});
  EXPECT_EQ(s.rewardedAdUnitId, "aaaaaaaaaaaaaaaa");
  EXPECT_EQ(s.attributionAppToken, "zzzzzzzzzzzz");
  EXPECT_EQ(s.bannerAdUnitId, "00112233445566ff") << "an empty variable does not override";
  EXPECT_EQ(s.interstitialAdUnitId, "0123456789abcdef");
}

// Each wrong value is refused with a message that names the setting and where it came from,
// and never repeats the value.
TEST_F(AdSettingsTest, WrongValuesAreRefusedWithoutBeingRepeated) {
  struct Case {
    std::string field;
    nlohmann::json value;  // null: the field is left out
    std::string env;       // set instead of the field when not empty
    std::string mustSay;
  } cases[] = {
      {"sdkKey", std::string(85, 'Q'), "", "\"sdkKey\" in"},
      {"sdkKey", std::string(85, 'Q') + "_", "", "86 characters"},
      {"sdkKey", nullptr, "", "is missing"},
      {"interstitialAdUnitId", "0123456789ABCDEF", "", "lower-case hexadecimal"},
      {"rewardedAdUnitId", "0123456789abcde", "", "rewardedAdUnitId"},
      {"bannerAdUnitId", 1234567890123456, "", "must be a string"},
      {"attributionAppToken", "ABC123DEF456", "", "12 characters"},
      {"attributionAppToken", "qqqqqqqqqqqq", "WOB_ATTRIBUTION_APP_TOKEN",
       "environment variable WOB_ATTRIBUTION_APP_TOKEN"},
      {"interstitialAdUnitId", "fedcba9876543210", "", "repeats another ad unit"},
  };
  // Each case starts from a fresh copy of kGood and alters one setting, so the refusal must come
  // from that setting.
  for (const Case& c : cases) {
    nlohmann::json j = kGood;
    std::map<std::string, std::string> env;
    std::string secret = c.value.is_string() ? c.value.get<std::string>() : "";
    if (!c.env.empty()) {
      // The file keeps its good token, so a refusal shows that the variable was used: 'Q' plus 12
      // letters makes 13 characters.
      env[c.env] = "Q" + secret;  // one character too many
      secret = env[c.env];
    } else if (c.value.is_null()) {
      j.erase(c.field);
    } else {
      j[c.field] = c.value;
    }
    std::string error = ErrorOf(j, env);
    EXPECT_NE(error.find(c.mustSay), std::string::npos) << c.field << ": " << error;
    // Missing and non-string values leave `secret` empty, and find("") would match at position 0
    // and fail the check.
    if (secret.size() > 4) {
      EXPECT_EQ(error.find(secret), std::string::npos) << error;
    }
  }
}

TEST_F(AdSettingsTest, AnUnreadableOrMalformedFileIsAClearError) {
  EXPECT_THROW(AdSettings::Load(dir / "absent.json"), SettingsError);
  std::string path = dir / "broken.json";
  // The key is complete before the syntax breaks, so an error that quoted the surrounding text
  // would repeat it; the last check rules that out.
  std::ofstream(path) << "{\"sdkKey\": \"" << std::string(86, 'a') << "\", oops";
  try {
    AdSettings::Load(path);
    FAIL();
  } catch (const SettingsError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("not valid JSON"), std::string::npos);
    EXPECT_EQ(what.find(std::string(86, 'a')), std::string::npos);
  }
}

}  // namespace
}  // namespace wob
