#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>

#include "app/Play.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace wob {
namespace {

TEST(PlayTest, WindowSizesParseOrAreRefused) {
  struct Case {
    const char* text;
    bool ok;
    int w, h;
  } cases[] = {{"540x960", true, 540, 960}, {"1080x1920", true, 1080, 1920},
               {"540", false, 0, 0},        {"x960", false, 0, 0},
               {"50x960", false, 0, 0},     {"540x960x3", false, 0, 0},
               {"-540x960", false, 0, 0},   {"99999x960", false, 0, 0}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(ParseWindowSize(c.text, &w, &h), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
  }
}

// The whole game in a window for a second of frames: needs a display (xvfb-run in CI).
TEST(PlayTest, ThePlaySceneRunsInAWindowAndShowsAPicture) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  auto dir = std::filesystem::temp_directory_path() / "wob-play-test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  PlayOptions o;
  o.data = WOB_FIXTURES "/render/play";
  o.store = (dir / "progress.db").string();
  o.frames = 60;
  o.seed = 7;
  o.screenshot = (dir / "last.png").string();
#if defined(__SANITIZE_ADDRESS__)
  // The desktop's window stack (D-Bus, the GL driver) keeps allocations past SDL_Quit; they
  // are not ours. Our own code is leak-checked by the offscreen and headless tests.
  __lsan_disable();
#endif
  int status = RunPlay(o);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
  if (status == 3) GTEST_SKIP() << "no usable display";
  ASSERT_EQ(status, 0);
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(o.screenshot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  size_t distinct = 0;
  uint32_t first = reinterpret_cast<uint32_t*>(data)[0];
  for (int i = 0; i < w * h; i += 53) distinct += reinterpret_cast<uint32_t*>(data)[i] != first;
  stbi_image_free(data);
  EXPECT_GT(distinct, 100u) << "not one flat colour";
  EXPECT_TRUE(std::filesystem::exists(o.store)) << "progress kept where asked";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace wob
