#include "game/player/RunWatch.h"

#include "game/player/RunController.h"
#include "platform/Engine.h"

namespace wob {

RunWatch::News RunWatch::Poll(Engine& engine) {
  News news;
  if (!run_ || !run_->IsActiveAndEnabled()) {
    // A figure of a new scene may have been started by a finger held through the load
    // before it is first seen; a swapped-in one carries the old run on.
    const bool newScene = !run_;
    GameObject* o = engine.FindWithTag("Player");
    run_ = o ? o->GetComponent<RunController>() : nullptr;
    if (!run_) return news;
    started_ = !newScene && run_->isStart != 0;
    cleared_ = run_->isComp != 0;
    failed_ = run_->isFail != 0;
  }
  auto edge = [](bool& seen, bool now) {
    bool rose = now && !seen;
    seen = now;
    return rose;
  };
  news.started = edge(started_, run_->isStart != 0);
  news.cleared = edge(cleared_, run_->isComp != 0);
  news.failed = edge(failed_, run_->isFail != 0);
  return news;
}

}  // namespace wob
