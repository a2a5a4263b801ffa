#include "game/battle/EnemyManager.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Store.h"

namespace wob {
namespace {

constexpr int kPositions = 10;

// How many rivals a level draws ([minCount, maxCount) as a random count) and from how many
// of the roster's first entries.
struct Row {
  int upToLevel;
  int minCount, maxCount;
  int roster;
};
constexpr Row kRows[] = {
    {6, 1, 2, 4},  {10, 1, 3, 4}, {15, 1, 3, 5},      {20, 1, 3, 6},
    {25, 1, 4, 7}, {40, 1, 4, 8}, {1 << 30, 1, 4, 9},
};

}  // namespace

void EnemyManager::OnStart() {
  isNow = engine().GetStore().GetInt("TextLevel", 1);
  if (isNow <= 1) return;
  if (isNow <= 3) {
    // The first rival, where the scene put it.
    if (!enemys.empty() && enemys[0]) enemys[0]->SetActive(true);
    return;
  }
  Random& random = engine().GetRandom();
  for (const Row& row : kRows) {
    if (isNow > row.upToLevel) continue;
    // Levels 4 to 6 always draw once; the rest draw their count first.
    int count =
        row.maxCount - row.minCount > 1 ? random.Range(row.minCount, row.maxCount) : row.minCount;
    for (int i = 0; i < count; ++i) Draw(row.roster);
    return;
  }
}

void EnemyManager::Draw(int roster) {
  Random& random = engine().GetRandom();
  int r = random.Range(0, roster);
  GameObject* rival = r < static_cast<int>(enemys.size()) ? enemys[r].get() : nullptr;
  if (rival) rival->SetActive(true);
  int p = random.Range(0, kPositions);
  // Never where the last one went; the last slot steps back two, not round to the first.
  if (p == predex) p = p == kPositions - 1 ? 7 : p + 1;
  predex = p;
  // A roster or a list of positions shorter than the scene promised places nothing.
  if (rival && p < static_cast<int>(Poses.size())) rival->transform().SetPosition(Poses[p]);
}

WOB_REGISTER(EnemyManager, t) {
  t.Field("isNow", &EnemyManager::isNow)
      .Field("enemys", &EnemyManager::enemys)
      .Field("segment", &EnemyManager::segment)
      .Field("PosesX", &EnemyManager::PosesX)
      .Field("Poses", &EnemyManager::Poses)
      .Field("predex", &EnemyManager::predex);
}

}  // namespace wob
