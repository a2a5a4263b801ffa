/*
 * Plays the result screen and the coin wallet in a loaded "Coins" scene and checks what the player
 * sees against what the store holds. A pop of the result panel starts a step counter; at the
 * burst, coin images leave the panel for the counter icon, and each landing adds ten coins to the
 * wallet, its label and the store. Later tests skip the screen and count straight on the wallet.
 * Time is driven by hand in steps and frames, so many checks sit just before and just after an
 * expected change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "game/GameContext.h"
#include "game/meta/CoinImgMove.h"
#include "game/meta/CoinManager.h"
#include "game/meta/ResultManager.h"
#include "game/stage/GoalController.h"
#include "platform/ui/Text.h"

namespace wob {
namespace {

using test::GameContext;

struct CoinScene {
  GameContext h;
  CoinScene() {
    h.Load("Coins");
    h.Frames(1);
  }
  ResultManager& result() { return h.Get<ResultManager>("ResultManager"); }
  CoinManager& coins() { return h.Get<CoinManager>("CoinManager"); }
  std::string Label() { return h.Get<Text>("Canvas/CoinManager/Panel/Label").text; }
  int Flying() {
    int n = 0;
    // The panel also holds children such as Text and GenPos, so a child counts only if it is
    // active and carries the flight component; the && gives 0 or 1 to add.
    for (Transform* t : h.Object("Canvas/ResultManager/Panel").transform().Children())
      n += t->gameObject().ActiveInHierarchy() && t->gameObject().GetComponent<CoinImgMove>();
    return n;
  }
  int Pops() {
    auto logs = h.Logs();
    return static_cast<int>(std::count(logs.begin(), logs.end(), "ScaleResultCanvas"));
  }
};

TEST(ResultScreen, TheBurstPaysTenCoinsAnImageAndDoubleAfterAPerfect) {
  struct Case {
    int ishit;
    int images;
    const char* text;
  } cases[] = {{1, 20, "X200"}, {0, 10, "X100"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ishit);
    CoinScene s;
    // Set before the pop, because the burst picks its amount from it: 1 gives 20 images and 20 x
    // 10 = 200 coins, 0 gives 10 images and 100 coins.
    s.h.Get<GoalController>("Goal").ishit = c.ishit;
    EXPECT_FALSE(s.h.Object("Canvas/ResultManager/Panel").ActiveSelf());
    s.result().ScaleResultCanvas();
    EXPECT_TRUE(s.h.Object("Canvas/ResultManager/Panel").ActiveSelf());
    // The burst comes 29 steps after the pop.
    s.h.Steps(28);
    EXPECT_EQ(s.Flying(), 0);
    s.h.Steps(1);
    // The counter runs one ahead of the steps since the pop: 30 after 29 steps, 100 after 99.
    EXPECT_EQ(s.result().isClear, 30);
    EXPECT_EQ(s.Flying(), c.images);
    EXPECT_EQ(s.h.Get<Text>("Canvas/ResultManager/Panel/Text").text, c.text);
    EXPECT_EQ(s.coins().coinCount, 0);
    int commits = 0;
    s.h.store().SetCommitHook([&] { ++commits; });
    // A flight lasts 0.6 s; every image lands in the same frame.
    s.h.Frames(33);
    EXPECT_EQ(s.coins().coinCount, 0);
    // At 60 frames a second 0.6 s is 36 frames, so 33 frames fall short of the landing and 37 go
    // past it.
    s.h.Frames(4);
    EXPECT_EQ(s.Flying(), 0);
    EXPECT_EQ(s.coins().coinCount, c.images * 10);
    EXPECT_EQ(s.Label(), std::to_string(c.images * 10));
    EXPECT_EQ(s.h.store().GetInt("coinCount"), c.images * 10);
    // An image's ten coins land in one commit, not ten: each is a sync of the file.
    EXPECT_EQ(commits, c.images);
    // The hook holds a reference to commits, which goes out of scope before the scene does, so it
    // is taken off first.
    s.h.store().SetCommitHook(nullptr);
  }
}

TEST(ResultScreen, CoinsFlyFromTheSpawnPointToTheCounterIcon) {
  CoinScene s;
  s.result().ScaleResultCanvas();
  s.h.Steps(29);
  Vec3 icon = s.h.Object("TargetCoinPos").transform().Position();
  GameObject* coin = nullptr;
  for (Transform* t : s.h.Object("Canvas/ResultManager/Panel").transform().Children())
    if (t->gameObject().GetComponent<CoinImgMove>()) coin = &t->gameObject();
  ASSERT_NE(coin, nullptr);
  // The flight began in the frame of the burst; 0.1 s in, the spring-out is done.
  Vec3 start = s.h.Object("Canvas/ResultManager/Panel/GenPos").transform().Position();
  s.h.Frames(5);
  Vec3 spread = coin->transform().Position();
  EXPECT_NEAR((spread - start).Magnitude(), 140, 0.5);
  float away = (icon - spread).Magnitude();
  EXPECT_GT(away, 100);
  s.h.Frames(29);  // a frame before the landing the coin is almost there
  EXPECT_LT((coin->transform().Position() - icon).Magnitude(), away * 0.12f);
}

TEST(ResultScreen, ASecondPopWhileCountingIsIgnoredAndOneAfterPaysAgain) {
  CoinScene s;
  s.result().ScaleResultCanvas();
  s.h.Steps(99);
  EXPECT_EQ(s.result().isClear, 100);
  s.result().ScaleResultCanvas();
  EXPECT_EQ(s.Pops(), 1);
  // The hundredth step ends the count and puts it back to 0, which lets the next pop through.
  s.h.Steps(1);
  EXPECT_EQ(s.result().isClear, 0);
  EXPECT_EQ(s.coins().coinCount, 100);
  // The panel stays up; only the burst went idle.
  EXPECT_TRUE(s.h.Object("Canvas/ResultManager/Panel").ActiveSelf());
  s.result().ScaleResultCanvas();
  EXPECT_EQ(s.Pops(), 2);
  s.h.Steps(70);
  EXPECT_EQ(s.coins().coinCount, 200);
}

TEST(ResultScreen, WithoutAGoalTheBurstPaysTheOrdinaryAmount) {
  CoinScene s;
  s.h.engine().Destroy(s.h.Object("Goal"));
  s.result().ScaleResultCanvas();
  s.h.Steps(70);
  EXPECT_EQ(s.coins().coinCount, 100);
}

TEST(ResultScreen, PanelsShrinkAwayAndComeBack) {
  CoinScene s;
  GameObject& counter = s.h.Object("Canvas/CoinManager/Panel");
  Vec3 shown = counter.transform().LocalScale();
  s.coins().OutCoinCanvas();
  s.result().OutResultCanvas();
  s.h.Frames(31);
  EXPECT_FALSE(counter.ActiveSelf());
  EXPECT_EQ(counter.transform().LocalScale(), Vec3::Zero());
  // Popping the result screen also brings the coin counter back, at the scale it had before it
  // shrank.
  s.result().ScaleResultCanvas();
  s.h.Frames(31);
  EXPECT_TRUE(counter.ActiveSelf());
  EXPECT_EQ(counter.transform().LocalScale(), shown);
}

TEST(Wallet, TenCountsAtOnceShowTenMoreWithOnePulseAndStoreEveryCount) {
  CoinScene s;
  CoinManager& cm = s.coins();
  s.h.store().SetInt("coinCount", 0);
  Transform& label = s.h.Object("Canvas/CoinManager/Panel/Label").transform();
  const Vec3 rest = label.LocalScale();
  EXPECT_EQ(cm.iniScaleText, rest);
  for (int i = 1; i <= 10; ++i) {
    cm.CountUp();
    EXPECT_EQ(s.Label(), std::to_string(i));
    EXPECT_EQ(s.h.store().GetInt("coinCount"), i);
    EXPECT_EQ(cm.isSize, 1);
  }
  // One swell to 1.2 and back, over 0.2 s.
  float peak = 0;
  // Counts changes of direction: one pulse goes up and then down, which is one turn, while a
  // second pulse after it would add two more. The strict comparisons leave out frames where the
  // label is at rest.
  int turns = 0;
  float last = rest.x;
  bool rising = true;
  for (int f = 0; f < 20; ++f) {
    s.h.Frames(1);
    float x = label.LocalScale().x;
    peak = std::max(peak, x);
    if (rising && x < last) {
      rising = false;
      ++turns;
    } else if (!rising && x > last) {
      rising = true;
      ++turns;
    }
    last = x;
  }
  EXPECT_EQ(turns, 1);
  EXPECT_NEAR(peak, rest.x * 1.2f, 1e-3);
  EXPECT_EQ(label.LocalScale(), rest);
  EXPECT_EQ(cm.isSize, 0);
}

TEST(Wallet, StartsAtZeroAndOutlivesARelaunch) {
  CoinScene s;
  EXPECT_EQ(s.coins().coinCount, 0);
  EXPECT_EQ(s.Label(), "0");
  for (int i = 0; i < 30; ++i) s.coins().CountUp();
  s.h.Relaunch();
  s.h.Load("Coins");
  s.h.Frames(1);
  EXPECT_EQ(s.coins().coinCount, 30);
  EXPECT_EQ(s.Label(), "30");
}

// The count lives in the store: coins another process (or an earlier copy of the wallet) added
// are counted on, never written over; at the integer limit the count stays there.
TEST(Wallet, CountsOnFromTheStoreAndStopsAtTheLimit) {
  CoinScene s;
  CoinManager& cm = s.coins();
  // Written behind the manager's back: coinCount is still 0 here, so 301 shows that the count
  // starts from the stored value.
  s.h.store().SetInt("coinCount", 300);
  cm.CountUp();
  EXPECT_EQ(s.h.store().GetInt("coinCount"), 301);
  EXPECT_EQ(s.Label(), "301");
  // Two counts reach INT_MAX and the other three must leave it there, since adding one more would
  // overflow a signed int.
  s.h.store().SetInt("coinCount", INT_MAX - 2);
  for (int i = 0; i < 5; ++i) cm.CountUp();
  EXPECT_EQ(s.h.store().GetInt("coinCount"), INT_MAX);
  EXPECT_EQ(cm.coinCount, INT_MAX);
}

}  // namespace
}  // namespace wob
