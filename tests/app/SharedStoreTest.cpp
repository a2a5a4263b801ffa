// Two games on one store (two windows, a sim beside the game) both add coins: every coin lands,
// since each one is added in the store in one commit, not to a count read at start.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "TempDir.h"
#include "platform/Store.h"

namespace wob {
namespace {

TEST(SharedStoreTest, TwoRunsOnOneStoreLoseNoCoins) {
  test::TempDir dir("wob-shared");
  const std::string store = dir / "p.db";
  Store::Open(store)->SetInt("coinCount", 800);
  constexpr int kCoins = 150;
  {
    std::ofstream script(dir / "coins.txt");
    // Spread over the run, so that the two runs overlap.
    for (int i = 0; i < kCoins; ++i)
      script << 10 + 20 * i << " call CoinManager CoinManager CountUp\n";
  }
  const std::string command = std::string(WOB_BINARY) + " sim --steps 3020 --store " + store +
                              " --input " + (dir / "coins.txt") + " 2>/dev/null";
  FILE* first = popen(command.c_str(), "r");
  FILE* second = popen(command.c_str(), "r");
  ASSERT_TRUE(first && second);
  for (FILE* run : {first, second}) {
    char buffer[4096];
    while (fread(buffer, 1, sizeof buffer, run) > 0) {
    }
    const int status = pclose(run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  EXPECT_EQ(Store::Open(store)->GetInt("coinCount"), 800 + 2 * kCoins);
}

}  // namespace
}  // namespace wob
