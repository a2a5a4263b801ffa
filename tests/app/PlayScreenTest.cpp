#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "app/Game.h"
#include "backends/gles/CameraView.h"
#include "game/meta/ResultManager.h"
#include "game/meta/SkinCanvasController.h"
#include "game/player/PlayerController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Store.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenInput.h"
#include "platform/ui/Text.h"

// The play screen as a player sees it: what is on it at each level, what covers what.
namespace wob {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr Vec2 kCanvas{1080, 1920};

class PlayScreenTest : public ::testing::Test {
 protected:
  Engine& Launch(int level, int stage = 1) {
    game.reset();
    GameOptions options;
    options.storePath = dir / ("level" + std::to_string(level) + ".db");
    game = std::make_unique<Game>(options);
    game->store().SetInt("TextLevel", level);
    game->store().SetInt("DLevel", stage);
    engine().SetLogToStderr(false);
    engine().SetInternetReachable(false);  // the no-network notice shows too
    engine().LoadSceneNow(Game::kPlayScene);
    Frames(90);  // the restart control has popped in
    return engine();
  }
  Engine& engine() { return game->engine(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine().RunFrame(kFrame);
  }
  // Drawn at all: active, not scaled away.
  bool Shown(const char* name) {
    GameObject* o = engine().Find(name);
    if (!o) return false;
    Vec2 s = RectTransform::ScaleOf(*o);
    return s.x > 0.01f && s.y > 0.01f;
  }
  Rect RectOf(const char* name, Vec2 canvas = kCanvas) {
    return RectTransform::RectOf(*engine().Find(name), canvas);
  }
  static bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
  }
  SkinCanvasController& Screens() {
    return *engine().Find("SkinCanvasController")->GetComponent<SkinCanvasController>();
  }
  std::string Words(const std::string& control) {
    return engine().Find(control)->GetComponentInChildren<Text>()->Label();
  }

  test::TempDir dir{"wob-play-screen"};
  std::unique_ptr<Game> game;
};

// Every control of the play screen at the levels that add one, on a 9:16 phone and a tall
// 9:20 one (a narrower canvas): all inside the screen, none covers another, the skin tag
// comes only with its button and sits beside it.
TEST_F(PlayScreenTest, TheControlsOfEachLevelStandClearOfEachOther) {
  const std::vector<const char*> controls = {"SoundToggle",   "LevelText",    "RestartButton",
                                             "CoinPanel",     "BattleButton", "SkinButton",
                                             "OutSkinButton", "Prompt",       "Notice"};
  struct Case {
    int level;
    bool skins, tag, battle;
  } cases[] = {{1, false, false, false},
               {6, false, false, false},
               {7, true, true, false},
               {10, true, true, true},
               {12, true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Launch(c.level);
    EXPECT_EQ(Shown("SkinButton"), c.skins);
    EXPECT_EQ(Shown("OutSkinButton"), c.tag);
    EXPECT_EQ(Shown("BattleButton"), c.battle);
    EXPECT_TRUE(Shown("Notice"));
    for (Vec2 canvas : {kCanvas, Canvas::SizeFor(1080, 2400)}) {
      SCOPED_TRACE("canvas " + std::to_string(canvas.x) + " x " + std::to_string(canvas.y));
      for (size_t i = 0; i < controls.size(); ++i) {
        if (!Shown(controls[i])) continue;
        Rect a = RectOf(controls[i], canvas);
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= canvas.x && a.y + a.height <= canvas.y)
            << controls[i] << " runs off the screen";
        for (size_t j = i + 1; j < controls.size(); ++j) {
          if (!Shown(controls[j])) continue;
          EXPECT_FALSE(Overlap(a, RectOf(controls[j], canvas)))
              << controls[i] << " covers " << controls[j];
        }
      }
    }
    if (c.tag) {
      Rect tag = RectOf("OutSkinButton"), button = RectOf("SkinButton");
      EXPECT_LT(button.x - (tag.x + tag.width), 60) << "the tag stands beside its button";
      EXPECT_GT(tag.y + tag.height, button.y);
      EXPECT_LT(tag.y, button.y + button.height);
    }
  }
}

// A finger on a control of the play screen presses that control, on both canvases, while no
// panel is up: the whole-screen dims behind the panels are no controls then.
TEST_F(PlayScreenTest, AFingerOnEachControlPressesThatControl) {
  Launch(12);
  for (Vec2 canvas : {kCanvas, Canvas::SizeFor(1080, 2400)}) {
    for (const char* name : {"SoundToggle", "RestartButton", "BattleButton", "SkinButton"}) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(Shown(name));
      Rect r = RectOf(name, canvas);
      Button* hit = ScreenInput::ControlAt(engine(), r.x + r.width / 2, r.y + r.height / 2, canvas);
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit->gameObject().Name(), name);
    }
  }
  engine().Find("ResultManager")->GetComponent<ResultManager>()->ScaleResultCanvas();
  Frames(30);
  Rect r = RectOf("SoundToggle");
  Button* hit = ScreenInput::ControlAt(engine(), r.x + r.width / 2, r.y + r.height / 2, kCanvas);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->gameObject().Name(), "ResultDim") << "the result panel's dim keeps the taps";
}

// The opening view shows the figure whole, hands and feet, and the junior lying beside it.
TEST_F(PlayScreenTest, TheOpeningViewFramesTheFigureAndTheJunior) {
  Launch(1);
  Frames(160);  // the junior has settled
  const int w = 540, h = 960;
  gles::CameraView view = gles::CameraView::Of(engine(), w, h);
  ASSERT_NE(view.camera, nullptr);
  ASSERT_EQ(view.camera->gameObject().Name(), "IntroCam");
  GameObject* junior = engine().Find("Junior");
  ASSERT_NE(junior, nullptr);
  for (GameObject* who : {engine().FindWithTag("Player"), junior}) {
    for (Rigidbody* body : who->GetComponentsInChildren<Rigidbody>()) {
      Vec2 px;
      ASSERT_TRUE(view.Project(body->transform().Position(), w, h, &px));
      EXPECT_TRUE(px.x > w * 0.06f && px.x < w * 0.94f && px.y > h * 0.2f && px.y < h * 0.85f)
          << who->Name() << "/" << body->gameObject().Name() << " is at the edge: " << px.x << ", "
          << px.y;
    }
  }
}

// The prompt is never faded away, and the coin counter does not cover the goal the course
// runs to, once the follow camera has taken over.
TEST_F(PlayScreenTest, ThePromptStaysReadableAndTheCounterLeavesTheGoalInSight) {
  for (int stage = 1; stage <= 6; ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    Launch(1, stage);
    GameObject* prompt = engine().Find("Prompt");
    for (int i = 0; i < 90; ++i) {
      Frames(1);
      ASSERT_FLOAT_EQ(prompt->GetComponentInChildren<Text>()->Alpha(), 1);
      ASSERT_GE(prompt->GetComponent<Image>()->Alpha(), 0.5f) << "its backing";
    }
    PlayerController& pc = *engine().FindWithTag("Player")->GetComponent<PlayerController>();
    pc.StartGame();
    while (pc.startbuffer < 70) Frames(1);
    const int w = 540, h = 960;
    gles::CameraView view = gles::CameraView::Of(engine(), w, h);
    Vec2 px;
    ASSERT_TRUE(view.Project(engine().FindWithTag("Goal")->transform().Position(), w, h, &px));
    Rect pill = RectOf("CoinPanel");
    const float k = kCanvas.x / w;
    EXPECT_FALSE(pill.Contains(px.x * k, px.y * k)) << "the goal is under the coin counter";
  }
}

// The result's dim fades in over the whole screen; it keeps the taps only while it is up.
TEST_F(PlayScreenTest, TheResultDimFadesInOverTheWholeScreen) {
  Launch(1);
  GameObject* dim = engine().Find("ResultDim");
  ASSERT_NE(dim, nullptr);
  auto* image = dim->GetComponent<Image>();
  EXPECT_FLOAT_EQ(image->Alpha(), 0);
  EXPECT_FALSE(image->raycastTarget) << "no dim, no taps taken";
  std::vector<float> alphas;
  engine().Find("ResultManager")->GetComponent<ResultManager>()->ScaleResultCanvas();
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    alphas.push_back(image->Alpha());
    Rect r = RectTransform::RectOf(*dim, kCanvas);
    ASSERT_EQ(r.width, kCanvas.x) << "the dim covers the screen from the first frame";
    ASSERT_EQ(r.height, kCanvas.y);
  }
  EXPECT_GT(alphas[2], 0);
  EXPECT_LT(alphas[2], alphas[10]) << "it fades in";
  EXPECT_NEAR(alphas.back(), 0.55f, 1e-3);
  EXPECT_TRUE(image->raycastTarget);
}

// The skin screen covers the play screen whole, and marks the skin in use.
TEST_F(PlayScreenTest, TheSkinScreenIsOpaqueAndMarksTheSkinInUse) {
  Launch(8);
  game->store().SetInt("GetSkin2", 1);
  ASSERT_TRUE(engine().Find("SkinButton")->GetComponent<Button>()->Press());
  Frames(40);
  for (const char* name : {"CoinPanel", "LevelText", "SkinButton", "RestartButton"})
    EXPECT_EQ(engine().Find(name), nullptr) << name << " shows through a window";
  EXPECT_EQ(Words("SkinSelect0"), "IN USE");
  EXPECT_FALSE(engine().Find("SkinSelect0")->GetComponent<Button>()->Press());
  EXPECT_EQ(Words("SkinSelect2"), "USE");
  ASSERT_TRUE(engine().Find("SkinSelect2")->GetComponent<Button>()->Press()) << "SUNNY";
  Screens().PopSkin();
  Frames(2);
  EXPECT_EQ(Words("SkinSelect0"), "USE");
  EXPECT_EQ(Words("SkinSelect2"), "IN USE");
  Screens().CloseSkin();
  Frames(40);
  for (const char* name : {"CoinPanel", "LevelText", "SkinButton", "RestartButton"})
    EXPECT_NE(engine().Find(name), nullptr) << name << " is back after the screen";
}

}  // namespace
}  // namespace wob
