#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CountingOutput.h"
#include "TempDir.h"
#include "app/Game.h"
#include "game/battle/BattleManager.h"
#include "game/battle/HPController.h"
#include "game/stage/SoundToggle.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

// The battle as the player watches it, on the real battle scene.
namespace wob {
namespace {

constexpr float kFrame = 1.0f / 60;

class BattleScreenTest : public ::testing::Test {
 protected:
  BattleScreenTest() {
    GameOptions options;
    options.storePath = dir / "progress.db";
    game = std::make_unique<Game>(options);
    engine().SetLogToStderr(false);
    engine().SetService<AudioOutput>(sound);
    engine().LoadSceneNow("WobbalonPlaBattle");
    engine().RunFrame(kFrame);
  }
  Engine& engine() { return game->engine(); }
  void Steps(int n) {
    int until = engine().GetTime().StepCount() + n;
    while (engine().GetTime().StepCount() < until) engine().RunFrame(kFrame);
  }
  HPController& Bar(const char* name) { return *engine().Find(name)->GetComponent<HPController>(); }
  // Drawn: active and not scaled away (the floating bars hide by scale).
  static bool Shown(const GameObject& o) {
    Vec2 s = RectTransform::ScaleOf(o);
    return o.ActiveInHierarchy() && s.x > 0.5f && s.y > 0.5f;
  }
  static bool BarShown(const HPController& bar) {
    return bar.HPBar->transform().LocalScale().x > 0.5f;
  }

  test::TempDir dir{"wob-battle-screen"};
  std::shared_ptr<test::CountingOutput> sound = std::make_shared<test::CountingOutput>();
  std::unique_ptr<Game> game;
};

// The bars over the fighters pop up for a hit only; the screen readout of both sides shows
// their health all through the fight.
TEST_F(BattleScreenTest, BothSidesHealthStaysOnTheScreenThroughTheFight) {
  engine().Find("BattleManager")->GetComponent<BattleManager>()->StartBattle();
  Steps(60);
  HPController& you = Bar("PlayerHP");
  HPController& rival = Bar("EnemyHP");
  for (HPController* bar : {&you, &rival}) {
    ASSERT_TRUE(bar->readout) << bar->gameObject().Name();
    EXPECT_FALSE(BarShown(*bar)) << "the floating bar hides once the fight runs";
    EXPECT_TRUE(Shown(*bar->readout));
    EXPECT_FLOAT_EQ(bar->readout->GetComponent<Image>()->fillAmount, 1);
  }
  rival.DamageHP(4);
  Steps(5);
  EXPECT_TRUE(BarShown(rival)) << "a hit pops the floating bar up";
  EXPECT_FLOAT_EQ(rival.readout->GetComponent<Image>()->fillAmount, 0.6f);
  EXPECT_FLOAT_EQ(you.readout->GetComponent<Image>()->fillAmount, 1);
  Steps(80);
  EXPECT_FALSE(BarShown(rival)) << "and it hides again";
  EXPECT_TRUE(Shown(*rival.readout)) << "the readout stays";
  EXPECT_TRUE(Shown(*you.readout));
}

// The battle has its own sound switch, the same setting as the stages'.
TEST_F(BattleScreenTest, TheSoundSwitchIsThereInTheBattleToo) {
  GameObject* control = engine().Find("SoundToggle");
  ASSERT_NE(control, nullptr);
  EXPECT_TRUE(Shown(*control));
  ASSERT_TRUE(control->GetComponent<Button>()->Press());
  EXPECT_TRUE(sound->Muted());
  EXPECT_EQ(game->store().GetInt(SoundToggle::kKey), 1);
}

}  // namespace
}  // namespace wob
