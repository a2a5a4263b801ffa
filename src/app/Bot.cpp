/*
 * Turns each input sample into one pointer state. The battle half gets first claim on the frame;
 * when it declines, the run record is brought up to date and the derived bot's Play moves the
 * finger. Watch has to go before Play, so that OnNewLoad has reset the bot and the player has been
 * looked up again by then. Both halves write the same pointer, fed to the input once at the end.
 */
#include "app/Bot.h"

#include <algorithm>
#include <sstream>

#include "game/flow/StageController.h"
#include "game/flow/StartController.h"
#include "game/player/PlayerController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenInput.h"

namespace wob {

// The battle half holds a reference to random_, so a draw in either half shifts the later draws of
// the other.
Bot::Bot(Engine& engine, uint64_t seed, BattleBot::Style battleStyle)
    : engine_(engine), random_(seed), battle_(engine_, random_, battleStyle, seed) {}

int Bot::Clears() const {
  return static_cast<int>(std::count_if(runs_.begin(), runs_.end(),
                                        [](const StageRun& r) { return r.clearStep >= 0; }));
}

std::string Bot::Summary() const {
  std::ostringstream out;
  for (const StageRun& r : runs_) {
    out << "level " << r.level << " (stage " << r.stage << "): ";
    if (r.clearStep >= 0) {
      // A step counts as 0.02 s: 500 steps print as 10 s.
      out << "cleared in " << r.Steps() << " steps (" << r.Steps() * 0.02f << " s)";
    } else {
      out << "playing";
    }
    out << ", " << r.attempts << (r.attempts == 1 ? " attempt" : " attempts") << ", " << r.presses
        << (r.presses == 1 ? " press\n" : " presses\n");
  }
  return out.str() + battle_.Summary();
}

void Bot::SetDown(bool down) {
  if (down && !pointer_.down) {
    // Only a change from up to down picks a spot, so x stays put during a hold; with all three
    // covered it keeps its last value.
    for (float x : {540.0f, 300.0f, 780.0f}) {
      Button* b = ScreenInput::ControlAt(engine_, x, pointer_.y, {1080, 1920});
      if (!b || b->GetComponent<StartController>()) {
        pointer_.x = x;
        break;
      }
    }
    if (!runs_.empty()) ++runs_.back().presses;
  }
  pointer_.down = down;
}

// Lookups walk the scene, so what was found is kept while it lives and stays active; the
// stage controller going away is how a new load shows.
void Bot::Watch(int nextStep) {
  if (!stageController_) {
    if (GameObject* sc = engine_.Find("StageController")) {
      stageController_ = sc;
      int level = engine_.GetStore().GetInt("TextLevel", 1);
      // An uncleared level loaded again is another attempt; a different or already cleared one
      // opens a new run.
      if (!runs_.empty() && runs_.back().level == level && runs_.back().clearStep < 0) {
        ++runs_.back().attempts;
      } else {
        StageRun run;
        run.level = level;
        run.firstStep = nextStep;
        runs_.push_back(run);
      }
      OnNewLoad();
    }
  }
  // The stage controller picks the stage on its start, after the bot first sees the load.
  if (!runs_.empty() && runs_.back().stage == 0 && stageController_) {
    if (auto* stages = stageController_->GetComponent<StageController>()) {
      runs_.back().stage = stages->isNow;
    }
  }
  if (!player_ || !player_->IsActiveAndEnabled()) {
    GameObject* o = engine_.FindWithTag("Player");
    player_ = o ? o->GetComponent<PlayerController>() : nullptr;
  }
  PlayerController* pc = player_.get();
  // The stored level must also have moved on: a run at level 4 clears once the store reads 5.
  if (pc && pc->isComp != 0 && !runs_.empty() && runs_.back().clearStep < 0 &&
      engine_.GetStore().GetInt("TextLevel", 1) > runs_.back().level) {
    runs_.back().clearStep = nextStep;
  }
}

void Bot::Sample(Input& input, int nextStep) {
  if (!battle_.Drive(input, pointer_, nextStep)) {
    Watch(nextStep);
    Play(input, player_.get(), nextStep);
  }
  // Play may return early with the finger up and the last axes still set.
  if (!pointer_.down) input.SetScriptedAxes(std::nullopt);
  input.Feed(pointer_);
}

}  // namespace wob
