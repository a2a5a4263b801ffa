// Stored values the game never writes come back as the nearest sound value, with a log line,
// and counters at the integer limits stay there instead of overflowing.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>

#include "game/GameContext.h"
#include "game/player/PlayerController.h"

namespace wob {
namespace {

using test::GameContext;

TEST(ProgressRange, OutOfRangeValuesAreBroughtBackAtTheLoad) {
  struct Case {
    const char* key;
    int stored, sound;
  };
  // The TextLevel row with INT_MAX is the control: it is already sound, so it must come back
  // unchanged and without a log line. The isNewMat rows cover both ends, 7 coming down to 2 and -1
  // going up to 0.
  const std::vector<Case> cases = {
      {"DLevel", 0, 1},         {"DLevel", INT_MIN, 1},
      {"SLevel", -4, 1},        {"TextLevel", 0, 1},
      {"isNewMat", 7, 2},       {"isNewMat", -1, 0},
      {"StageMaterial", -2, 1}, {"FailCount", -5, 0},
      {"RCount", INT_MIN, 0},   {"RetryCount", 9, 1},
      {"Skin", 12, 0},          {"Skin", -1, 0},
      {"coinCount", -100, 0},   {"TextLevel", INT_MAX, INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
    GameContext h;
    // The value goes into the store before Load, so the scene starts up with it.
    h.store().SetInt(c.key, c.stored);
    h.Load("Flow");
    h.Frames(1);
    // Flow has one skin: a stored 0..9 beyond the catalogue still needs a figure.
    EXPECT_EQ(h.store().GetInt(c.key), c.sound);
    const auto logs = h.Logs();
    const bool logged = std::any_of(logs.begin(), logs.end(), [&](const std::string& l) {
      // A match from rfind at position 0 can only be a prefix, so the wording after the key and
      // value, as in "PROGRESS: SLevel -4", is left open.
      return l.rfind("PROGRESS: " + std::string(c.key) + " " + std::to_string(c.stored), 0) == 0;
    });
    EXPECT_EQ(logged, c.stored != c.sound);
    EXPECT_TRUE(h.Object("Figure").ActiveSelf()) << "no figure";
  }
}

TEST(ProgressRange, CountersAtTheLimitStayThere) {
  struct Case {
    const char* what;
    std::map<std::string, int> before;
    std::function<void(GameContext&)> run;
    std::map<std::string, int> after;
  };
  // In the first row SLevel reaches the limit from one below, while DLevel going from 3 to 4 shows
  // that the clear still counted. In the second SLevel has room for only two more, so a larger
  // step has to stop at INT_MAX.
  const std::vector<Case> cases = {
      {"clear at the top level",
       {{"TextLevel", INT_MAX}, {"SLevel", INT_MAX - 1}, {"DLevel", 3}},
       [](GameContext& h) { h.Get<PlayerController>("Figure").OnComp(); },
       {{"TextLevel", INT_MAX}, {"SLevel", INT_MAX}, {"DLevel", 4}}},
      {"clear that jumps near the top",
       {{"DLevel", 6}, {"SLevel", INT_MAX - 2}},
       [](GameContext& h) { h.Get<PlayerController>("Figure").OnComp(); },
       {{"DLevel", 10}, {"SLevel", INT_MAX}}},
      {"fail",
       {{"FailCount", INT_MAX}},
       [](GameContext& h) { h.Get<PlayerController>("Figure").Fail(); },
       {{"FailCount", INT_MAX}}},
      {"press",
       {{"RCount", INT_MAX}},
       [](GameContext& h) {
         h.Press();
         h.Frames(2);
       },
       {{"RCount", INT_MAX}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameContext h;
    for (const auto& [k, v] : c.before) h.store().SetInt(k, v);
    h.Load("Flow");
    h.Frames(1);
    c.run(h);
    // Only the keys listed in after are compared, so a row has to name each counter it wants held.
    for (const auto& [k, v] : c.after) EXPECT_EQ(h.store().GetInt(k), v) << k;
  }
}

}  // namespace
}  // namespace wob
