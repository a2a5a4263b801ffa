#include "app/PersonBot.h"

#include <algorithm>
#include <cmath>

#include "game/player/PlayerController.h"
#include "maths/Maths.h"
#include "platform/Engine.h"

namespace wob {
namespace {

constexpr float kFrame = 1.0f / 60;
// A look at the course before the first press of a load.
constexpr float kLookMin = 0.6f, kLookMax = 1.4f;
// A thumb tires: it lets go now and then, for a moment.
constexpr float kHoldMin = 2.5f, kHoldMax = 7.0f;
constexpr float kLiftMin = 0.2f, kLiftMax = 0.6f;
// The figure only tumbles at first; a player waits that long before judging progress.
constexpr float kSettleIn = 2.5f;
constexpr float kWatch = 1.5f;        // seconds between two looks at progress
constexpr float kMinProgress = 1.0f;  // metres the view must move on per look
constexpr float kWiggle = 0.8f;       // seconds of steering sideways when stuck
constexpr float kWiggleTurn = 1.2f;   // radians off the aim while wiggling
constexpr float kStuckLift = 0.5f;    // seconds of letting go when wiggling did not help
// The ground a player steers for: a band some metres beyond the figure, far enough that the
// frame shows the course's width there; nearer ground only when none is seen that far.
constexpr float kNear = 4, kFar = 12, kBand = 10;
constexpr float kGoalNear = 30;  // metres from which the gate itself is the aim
// A player leans against the sideways slide they see: stick reach per m/s of it.
constexpr float kLean = 0.1f;

}  // namespace

PersonBot::PersonBot(Engine& engine, uint64_t seed)
    : Bot(engine, seed, BattleBot::Style::Person), thumb_(seed * 0x9E3779B97F4A7C15ull + 1) {}

int PersonBot::Frames(float minSeconds, float maxSeconds) {
  return random_.Range(static_cast<int>(minSeconds / kFrame),
                       static_cast<int>(maxSeconds / kFrame) + 1);
}

void PersonBot::OnNewLoad() {
  lookFrames_ = Frames(kLookMin, kLookMax);
  holding_ = false;
  phaseFrames_ = 0;
  wiggleFrames_ = 0;
  wiggled_ = false;
}

bool PersonBot::AimPoint(Vec2* at) const {
  if (view_.goalSeen && view_.goal.ahead > 0 && view_.goal.ahead < kGoalNear) {
    *at = view_.goal.at;
    return true;
  }
  // The first band of ground from kFar on; across a gap that is the far side.
  float from = 1e9f, nearest = 1e9f;
  for (const PersonView::Spot& s : view_.ground) {
    if (s.ahead >= kFar) from = std::min(from, s.ahead);
    if (s.ahead >= kNear) nearest = std::min(nearest, s.ahead);
  }
  if (from > 1e8f) from = nearest;
  if (from > 1e8f) {
    if (!view_.goalSeen) return false;
    *at = view_.goal.at;
    return true;
  }
  float left = 1e9f, right = -1e9f, y = 0;
  int n = 0;
  for (const PersonView::Spot& s : view_.ground) {
    if (s.ahead < from || s.ahead > from + kBand) continue;
    left = std::min(left, s.at.x);
    right = std::max(right, s.at.x);
    y += s.at.y;
    ++n;
  }
  *at = {(left + right) / 2, y / static_cast<float>(n)};
  return true;
}

ThumbIntent PersonBot::Decide() {
  if (lookFrames_ > 0) {
    --lookFrames_;
    return {};
  }
  if (--phaseFrames_ <= 0) {
    holding_ = !holding_;
    phaseFrames_ = holding_ ? Frames(kHoldMin, kHoldMax) : Frames(kLiftMin, kLiftMax);
    if (holding_) {
      watchFrames_ = static_cast<int>(kSettleIn / kFrame);
      lastEye_ = view_.eye;
    }
  }
  if (!holding_) return {};

  if (--watchFrames_ <= 0) {
    Vec3 moved = view_.eye - lastEye_;
    moved.y = 0;
    lastEye_ = view_.eye;
    watchFrames_ = static_cast<int>(kWatch / kFrame);
    if (moved.Magnitude() >= kMinProgress) {
      wiggled_ = false;
    } else if (!wiggled_) {
      wiggled_ = true;
      wiggleFrames_ = static_cast<int>(kWiggle / kFrame);
      wiggleSide_ = random_.Range(0, 2) == 0 ? -1.0f : 1.0f;
    } else {
      wiggled_ = false;
      holding_ = false;
      phaseFrames_ = static_cast<int>(kStuckLift / kFrame);
      return {};
    }
  }

  Vec2 target;
  if (view_.figureSeen && AimPoint(&target)) {
    float dx = target.x - view_.figure.x, dy = target.y - view_.figure.y;
    // Dragging down pushes the bubble down, not back: what lies below the figure on the
    // screen is steered for sideways.
    if (dy < 0) dy = 0;
    float reach = math::Hypot(dx, dy);
    if (reach > 1) {
      float h = dx / reach - kLean * view_.drift;
      float v = dy / reach;
      float n = math::Hypot(h, v);
      axes_ = {h / n, v / n};
    }
  }
  std::pair<float, float> axes = axes_;
  if (wiggleFrames_ > 0) {
    --wiggleFrames_;
    float turn = kWiggleTurn * wiggleSide_;
    float c = math::Cos(turn), s = math::Sin(turn);
    axes = {axes.first * c + axes.second * s, -axes.first * s + axes.second * c};
  }
  return {true, axes.first, axes.second};
}

void PersonBot::Play(Input& input, PlayerController* pc, int) {
  ThumbIntent meant;
  if (pc && pc->bod && pc->isComp == 0 && pc->isFail == 0 && view_.Look(*pc)) meant = Decide();
  ThumbIntent done = thumb_.Frame(meant);
  SetDown(done.down);
  input.SetScriptedAxes(done.down ? std::optional(std::pair{done.h, done.v}) : std::nullopt);
}

}  // namespace wob
