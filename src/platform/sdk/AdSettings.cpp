/*
 * Loads the ad and attribution settings and checks them against a table of rules. Load parses the
 * file, then for each rule takes the value from the environment or else from the file, checks it
 * and stores it through the rule's member pointer. The first failure throws, so a caller gets a
 * complete AdSettings or none.
 */
#include "platform/sdk/AdSettings.h"

#include "platform/DataFile.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

namespace wob {
namespace {

// One setting: where to read it, which member receives it, and its exact length and allowed
// characters. `form` puts the same rule in words for the error messages, so change them together.
struct Rule {
  const char* field;  // in the settings file
  const char* env;
  std::string AdSettings::*member;
  size_t length;
  const char* alphabet;
  const char* form;
};

const Rule kRules[] = {
    {"sdkKey", "WOB_AD_SDK_KEY", &AdSettings::sdkKey, 86,
     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-",
     "86 characters of letters, digits and '-'"},
    {"interstitialAdUnitId", "WOB_INTERSTITIAL_AD_UNIT", &AdSettings::interstitialAdUnitId, 16,
     "0123456789abcdef", "16 lower-case hexadecimal digits"},
    {"rewardedAdUnitId", "WOB_REWARDED_AD_UNIT", &AdSettings::rewardedAdUnitId, 16,
     "0123456789abcdef", "16 lower-case hexadecimal digits"},
    {"bannerAdUnitId", "WOB_BANNER_AD_UNIT", &AdSettings::bannerAdUnitId, 16, "0123456789abcdef",
     "16 lower-case hexadecimal digits"},
    {"attributionAppToken", "WOB_ATTRIBUTION_APP_TOKEN", &AdSettings::attributionAppToken, 12,
     "abcdefghijklmnopqrstuvwxyz0123456789", "12 characters of lower-case letters and digits"},
};

}  // namespace

AdSettings AdSettings::Load(const std::string& file,
                            const std::function<const char*(const char*)>& getenv) {
  auto env = getenv ? getenv : [](const char* name) { return std::getenv(name); };

  nlohmann::json j;
  try {
    // The file must be readable and valid even when the environment supplies every value.
    j = ReadDataFile(file);
  } catch (const DataFileError& e) {
    // The parser's message quotes the offending token, which may be a secret; say only where.
    if (e.syntax)
      throw SettingsError("ad settings: " + file + " is not valid JSON (at byte " +
                          std::to_string(e.byte) + ")");
    throw SettingsError("ad settings: " + std::string(e.what()));
  }
  if (!j.is_object()) throw SettingsError("ad settings: " + file + " must hold a JSON object");

  AdSettings s;
  std::set<std::string> units;
  for (const Rule& r : kRules) {
    std::string where;
    std::string value;
    // A variable that is set but empty counts as unset and falls through to the file.
    if (const char* v = env(r.env); v && *v) {
      where = "environment variable " + std::string(r.env);
      value = v;
    } else {
      where = "\"" + std::string(r.field) + "\" in " + file;
      auto it = j.find(r.field);
      if (it == j.end())
        throw SettingsError("ad settings: " + where + " is missing; it must be " + r.form);
      if (!it->is_string())
        throw SettingsError("ad settings: " + where + " must be a string of " + r.form);
      value = it->get<std::string>();
    }
    // A 16-character ad unit containing 'A' has the right length but fails on the alphabet, which
    // is lower-case only. The message below gives the length and never the value.
    bool ok = value.size() == r.length && value.find_first_not_of(r.alphabet) == std::string::npos;
    if (!ok)
      throw SettingsError("ad settings: " + where + " must be " + r.form + " (it has " +
                          std::to_string(value.size()) + " characters" +
                          (value.size() == r.length ? ", one outside that set)" : ")"));
    // Length 16 is what marks a rule as an ad unit here; the key (86) and the token (12) skip the
    // check. Another setting of 16 characters would be compared with the ad units too.
    if (r.length == 16 && !units.insert(value).second)
      throw SettingsError("ad settings: " + where +
                          " repeats another ad unit; each format needs its own unit");
    s.*r.member = std::move(value);
  }
  return s;
}

}  // namespace wob
