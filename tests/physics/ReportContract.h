#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "backends/bullet/BulletWorld.h"
#include "backends/bullet/ReportBook.h"
#include "platform/physics/PhysicsWorld.h"

namespace wob::test {

// Checks the report contract inside every report as it goes out, for each side of a pair: an
// enter opens the pair, a stay or an exit needs it open, a pair hears at most one stay a step
// and none in the step it entered; at the start of each step both sides of a pair agree.
class ReportContract : public bullet::ReportListener {
 public:
  void Watch(PhysicsWorld* world) {
    if (auto* w = dynamic_cast<bullet::BulletWorld*>(world)) w->SetReportListener(this);
  }

  void StepBegins() override {
    ++step_;
    for (const auto& [key, sides] : pairs_) {
      if (sides[0].open != sides[1].open) ADD_FAILURE() << Name(key) << ": one side still open";
    }
    std::erase_if(pairs_, [](const auto& p) { return !p.second[0].open && !p.second[1].open; });
  }

  void Heard(bullet::ReportKind kind, const bullet::PairKey& key, bool lowerSide) override {
    Side& s = pairs_[key][lowerSide ? 0 : 1];
    std::string where = Name(key) + (lowerSide ? " (lower side)" : " (upper side)");
    switch (kind) {
      case bullet::ReportKind::Enter:
        if (s.open) ADD_FAILURE() << where << ": entered twice";
        s.open = true;
        s.step = step_;
        break;
      case bullet::ReportKind::Stay:
        if (!s.open) ADD_FAILURE() << where << ": a stay without an enter";
        if (s.step == step_) ADD_FAILURE() << where << ": two reports in one step";
        s.step = step_;
        break;
      case bullet::ReportKind::Exit:
        if (!s.open) ADD_FAILURE() << where << ": an exit without an enter";
        s.open = false;
        break;
    }
    ++heard_;
  }

  long Heard() const { return heard_; }

 private:
  struct Side {
    bool open = false;
    long step = -1;
  };
  static std::string Name(const bullet::PairKey& k) {
    return std::string(k.trigger ? "trigger " : "contact ") + std::to_string(k.lo) + "-" +
           std::to_string(k.hi);
  }
  std::map<bullet::PairKey, std::array<Side, 2>> pairs_;
  long step_ = 0;
  long heard_ = 0;
};

}  // namespace wob::test
