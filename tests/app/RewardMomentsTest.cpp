#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "CountingOutput.h"
#include "TempDir.h"
#include "app/Game.h"
#include "game/ads/AdsManager.h"
#include "game/ads/StageInste.h"
#include "game/meta/CoinImgMove.h"
#include "game/meta/CoinManager.h"
#include "game/meta/ResultManager.h"
#include "game/player/PlayerController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Store.h"
#include "platform/Trace.h"
#include "platform/Tweens.h"

// What a clear pays and how the player sees and hears it, on the real play scene.
namespace wob {
namespace {

constexpr float kFrame = 1.0f / 60;

struct Clear {
  test::TempDir dir{"wob-reward"};
  std::unique_ptr<Game> game;
  std::shared_ptr<test::CountingOutput> sound = std::make_shared<test::CountingOutput>();
  int adShownAt = -1;  // step of the interstitial's show

  explicit Clear(int stage) {
    GameOptions options;
    options.storePath = dir / "progress.db";
    game = std::make_unique<Game>(options);
    game->store().SetInt("DLevel", stage);
    engine().SetLogToStderr(false);
    engine().SetService<AudioOutput>(sound);
    engine().GetTrace().SetListener([this](const nlohmann::json& r) {
      if (r["kind"] == "ad" && r["format"] == "interstitial" && r["op"] == "show" && adShownAt < 0)
        adShownAt = r["step"];
    });
    engine().LoadSceneNow(Game::kPlayScene);
    engine().RunFrame(kFrame);
  }
  Engine& engine() { return game->engine(); }
  PlayerController& Player() {
    return *engine().FindWithTag("Player")->GetComponent<PlayerController>();
  }
  int Step() { return engine().GetTime().StepCount(); }
  int Coins() { return engine().Find("CoinManager")->GetComponent<CoinManager>()->coinCount; }
  // Until an interstitial is loaded, then with the pacing clock well past its 20 s.
  void ReadyForAnAd() {
    for (int i = 0; i < 600; ++i) engine().RunFrame(kFrame);
    engine().Find("AdsManager")->GetComponent<AdsManager>()->elapsedTime = 30;
  }
};

// A clear's interstitial is asked for at the same moment as before, but the show waits for
// the coins to be in the counter, and never more than half a second.
TEST(RewardMomentsTest, TheInterstitialWaitsForTheCoinsToLand) {
  for (bool slow : {false, true}) {
    SCOPED_TRACE(slow ? "coins that never arrive" : "the burst as shipped");
    bool slowCoin = slow;
    Clear c(1);
    c.ReadyForAnAd();
    c.Player().StartGame();
    c.Player().OnComp();
    int asked = -1, landed = -1;
    ResultManager* result = c.engine().Find("ResultManager")->GetComponent<ResultManager>();
    for (int i = 0; i < 1200 && c.adShownAt < 0; ++i) {
      c.engine().RunFrame(kFrame);
      if (slowCoin && result->isClear == ResultManager::kBurstStep) {
        // The burst's images stop in mid-air.
        for (auto* coin : c.engine().Find("ResultCanvas")->GetComponentsInChildren<CoinImgMove>()) {
          c.engine().GetTweens().Kill(coin->gameObject());
        }
        slowCoin = false;
      }
      if (asked < 0 && c.Player().isComp >= 60) asked = c.Step();
      if (landed < 0 && c.Coins() >= 100) landed = c.Step();
    }
    ASSERT_GE(asked, 0);
    ASSERT_GE(c.adShownAt, 0) << "the interstitial is still shown";
    EXPECT_LE(c.adShownAt - asked, 25) << "at most half a second late";
    if (!slow) {
      ASSERT_GE(landed, 0);
      EXPECT_GE(c.adShownAt, landed) << "the ad covered the coins in flight";
      EXPECT_GT(landed, asked) << "the coins land after the ask, so the wait is tried";
    } else {
      EXPECT_EQ(landed, -1);
      EXPECT_GE(c.adShownAt - asked, 24) << "shown once the wait ran out";
    }
  }
}

// Every touch is heard: the start cue however the run starts, a pop as the result panel
// comes up and a tick for each coin image reaching the counter.
TEST(RewardMomentsTest, StartPanelAndCoinsAreHeard) {
  struct Finger : InputSource {
    bool down = false;
    void Sample(Input& input, int) override { input.Feed({down, 540, 1200}); }
  } finger;
  Clear c(1);
  c.engine().SetInputSource(&finger);
  finger.down = true;
  for (int i = 0; i < 5; ++i) c.engine().RunFrame(kFrame);
  EXPECT_EQ(c.sound->Count("start"), 1) << "a press starts the run";
  Ref<PlayerController> first = &c.Player();
  first->Fail();
  for (int i = 0; i < 120 && first; ++i) c.engine().RunFrame(kFrame);
  ASSERT_FALSE(first) << "the fail reloads the stage";
  for (int i = 0; i < 5; ++i) c.engine().RunFrame(kFrame);
  ASSERT_NE(c.Player().isStart, 0) << "the finger held through the reload starts the run";
  EXPECT_EQ(c.sound->Count("start"), 2) << "and it is heard";
  finger.down = false;
  c.engine().SetInputSource(nullptr);

  EXPECT_EQ(c.sound->Count("pop"), 0);
  c.Player().OnComp();
  for (int i = 0; i < 150; ++i) c.engine().RunFrame(kFrame);
  EXPECT_EQ(c.Coins(), 100);
  EXPECT_EQ(c.sound->Count("pop"), 1) << "the result panel";
  EXPECT_EQ(c.sound->Count("coin"), ResultManager::kCoins) << "a tick for each coin image";
}

}  // namespace
}  // namespace wob
