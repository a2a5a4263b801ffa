#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsWorld.h"
#include "game/ads/AdsManager.h"
#include "game/player/PlayerController.h"

namespace wob {
namespace {

using adstest::AdsWorld;
using adstest::Param;
using nlohmann::json;

AdsManager& Clock(AdsWorld& w) {
  return *w.engine().Find("AdsManager")->GetComponent<AdsManager>();
}
PlayerController& Player(AdsWorld& w) {
  return *w.engine().Find("Player")->GetComponent<PlayerController>();
}

// "name:CanWatch" of the ad request events, in order.
std::vector<std::string> Requests(const AdsWorld& w) {
  std::vector<std::string> out;
  for (const json& e : w.Events()) {
    std::string name = e["name"];
    if (name == "Watch_Inste" || name == "Watch_Inste_Restart")
      out.push_back(name + ":" + Param(e, "CanWatch").get<std::string>());
    if (name == "Stage_Restart") out.push_back(name);
  }
  return out;
}

// The clear asks for an interstitial only when the clock reads strictly more than 20 s at
// the 60th step of its completion count. The clock is held still to hit the boundary.
TEST(AdsPacingTest, AClearAsksOnlyAfterMoreThanTwentySeconds) {
  struct Case {
    float clock;
    bool asks;
  } cases[] = {{5, false}, {20, false}, {20.01f, true}, {40, true}};
  for (const Case& c : cases) {
    AdsWorld w;
    w.Load("AdsPlay");
    ASSERT_TRUE(w.RunUntilReady(AdFormat::Interstitial));
    Player(w).OnComp();
    while (Player(w).isComp < 59) w.RunSteps(1);
    Clock(w).counter_flag = false;
    Clock(w).elapsedTime = c.clock;
    w.RunSteps(2);
    EXPECT_EQ(Requests(w),
              c.asks ? std::vector<std::string>{"Watch_Inste:true"} : std::vector<std::string>{})
        << c.clock;
    EXPECT_EQ(Clock(w).elapsedTime, c.asks ? 0.0f : c.clock) << c.clock;
    EXPECT_EQ(w.Ads("interstitial", "show").size(), c.asks ? 1u : 0u) << c.clock;
  }
}

// Every second restart asks, however little time has passed, and a shown restart
// interstitial resets the clock that paces the clears.
TEST(AdsPacingTest, EverySecondRestartAsksAndItsAdResetsTheClock) {
  AdsWorld w;
  w.Load("AdsPlay");
  w.RunSeconds(25);
  for (int i = 0; i < 2; ++i) {
    Player(w).Restart();
    w.RunFrames(2);
  }
  EXPECT_EQ(Requests(w), (std::vector<std::string>{"Stage_Restart", "Watch_Inste:true",
                                                   "Watch_Inste_Restart:true", "Stage_Restart"}));
  EXPECT_LT(Clock(w).elapsedTime, 0.1f);
  EXPECT_EQ(w.store().GetInt("RetryCount"), 0);

  // Seconds later, the ad closed and the next one loaded: the fourth restart asks again.
  w.RunSeconds(8);
  for (int i = 0; i < 2; ++i) {
    Player(w).Restart();
    w.RunFrames(2);
  }
  EXPECT_EQ(w.Ads("interstitial", "show").size(), 2u);
  EXPECT_EQ(w.Events("Watch_Inste_Restart").size(), 2u);

  // Ten seconds after that show a clear does not ask; past twenty seconds the next one does.
  w.RunSeconds(10);
  Player(w).OnComp();
  w.RunSteps(120);  // the count runs out and the scene reloads through the fade
  EXPECT_EQ(w.Events("Watch_Inste").size(), 2u) << "the restart interstitial reset the clock";
  w.RunSeconds(12);
  ASSERT_GT(Clock(w).elapsedTime, 20);
  Player(w).OnComp();
  w.RunSteps(70);
  auto asks = w.Events("Watch_Inste");
  ASSERT_EQ(asks.size(), 3u);
  EXPECT_EQ(Param(asks.back(), "CanWatch"), "true");
}

// With no ad to show, the request is logged, the clock keeps running and the next clear
// asks again.
TEST(AdsPacingTest, AClearWithNoAdReadyKeepsTheClockRunning) {
  AdsWorld w(adstest::SimOptions(FillMode::NoFill));
  w.Load("AdsPlay");
  w.RunSeconds(21);
  Player(w).OnComp();
  w.RunSteps(60);
  auto asks = w.Events("Watch_Inste");
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(Param(asks[0], "CanWatch"), "false");
  EXPECT_EQ(w.LogCount("AAAAAAA"), 1);
  EXPECT_GT(Clock(w).elapsedTime, 21);
  w.RunSteps(60);  // the reload
  Player(w).OnComp();
  w.RunSteps(60);
  EXPECT_EQ(w.Events("Watch_Inste").size(), 2u);
}

}  // namespace
}  // namespace wob
