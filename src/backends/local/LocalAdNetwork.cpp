/*
 * Simulates an ad network with real-clock timers and a seeded random source. A request checks the
 * current state, writes a trace record and schedules its outcome through Later; the timer callback
 * then changes the state and raises the event. Full-screen units each have a slot that goes from
 * Empty through Loading to Ready and back to Empty when shown, while one shared record holds the
 * ad on screen and another the banner. A well-formed key must be set before InitializeSdk, and
 * loads and banner creation succeed only once its delay has passed. The front end polls State and
 * feeds presses back, which end in the same kind of delayed events.
 */
#include "backends/local/LocalAdNetwork.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"

namespace wob {
namespace {

// Only the shape is tested: exactly 86 characters, each an ASCII letter, digit or hyphen. An empty
// key or one with an underscore fails.
bool KeyHasForm(const std::string& key) {
  return key.size() == 86 &&
         key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-") ==
             std::string::npos;
}

// Error codes in the style of the mediation SDKs.
const AdError kNoFill{204, "no fill"};
// Callers take a code of 0 as success, so every error constant here needs a non-zero code.
const AdError kOffline{-1009, "no network connection"};
const AdError kNotInitialized{-1, "the SDK is not initialised"};
const AdError kUnknownUnit{-5001, "unknown ad unit for this format"};
const AdError kNotReady{-4205, "no ad is ready"};
const AdError kBusy{-23, "another ad is showing"};

}  // namespace

// Matching is exact and case-sensitive, so "Fill" or an empty string throws too.
FillMode ParseFillMode(const std::string& text) {
  if (text == "fill") return FillMode::Fill;
  if (text == "nofill") return FillMode::NoFill;
  if (text == "flaky") return FillMode::Flaky;
  throw std::invalid_argument("unknown ad fill mode '" + text + "' (use fill, nofill or flaky)");
}

// Returns the same words ParseFillMode accepts, so a mode survives the round trip; "?" is reached
// only by a value outside the enum.
const char* FillModeName(FillMode mode) {
  switch (mode) {
    case FillMode::Fill:
      return "fill";
    case FillMode::NoFill:
      return "nofill";
    case FillMode::Flaky:
      return "flaky";
  }
  return "?";
}

// The unit id is the map key, so a unit has exactly one format. Fills and revenues draw from the
// same random stream, so an extra draw anywhere shifts the results that follow it.
LocalAdNetwork::LocalAdNetwork(Engine& engine, const LocalAdNetworkOptions& options,
                               std::map<std::string, AdFormat> units)
    : engine_(engine), options_(options), random_(options.seed) {
  for (const auto& [unit, format] : units) slots_[unit] = Slot{format};
}

// ---------------------------------------------------------------- plumbing

void LocalAdNetwork::Trace(AdFormat format, const std::string& op, nlohmann::json fields) {
  if (fields.is_null()) fields = nlohmann::json::object();
  // Written after the caller's fields, so "format" and "op" replace any entries of the same name.
  fields["format"] = FormatName(format);
  fields["op"] = op;
  engine_.GetTrace().Record("ad", fields);
}

// Start-up calls belong to no ad format, so their records carry "sdk" in that field.
void LocalAdNetwork::TraceSdk(const std::string& op, nlohmann::json fields) {
  if (fields.is_null()) fields = nlohmann::json::object();
  fields["format"] = "sdk";
  fields["op"] = op;
  engine_.GetTrace().Record("ad", fields);
}

void LocalAdNetwork::TraceEvent(const AdInfo& info, const std::string& op, nlohmann::json fields) {
  Trace(info.format, op, std::move(fields));
}

// Every event in this class is raised from a callback scheduled here, even with a delay of 0, so a
// handler does not run inside the request that caused it.
void LocalAdNetwork::Later(float seconds, std::function<void()> fn) {
  engine_.InvokeRealtime(*this, seconds, std::move(fn));
}

// Null stands for both an unknown unit and a unit of another format. The pointer stays valid
// because slots are added only in the constructor.
LocalAdNetwork::Slot* LocalAdNetwork::SlotFor(AdFormat format, const std::string& unit) {
  auto it = slots_.find(unit);
  return it != slots_.end() && it->second.format == format ? &it->second : nullptr;
}

// Meant for the full-screen formats: anything but Rewarded yields the interstitial events, so
// banner code raises through banners_ directly.
FullscreenAdEvents& LocalAdNetwork::EventsOf(AdFormat format) {
  if (format == AdFormat::Rewarded) return rewarded_;
  return interstitials_;
}

float LocalAdNetwork::LatencyOf(AdFormat format) const {
  switch (format) {
    case AdFormat::Interstitial:
      return options_.interstitialLatency;
    case AdFormat::Rewarded:
      return options_.rewardedLatency;
    case AdFormat::Banner:
      return options_.bannerLatency;
  }
  return 0;
}

// Being offline overrides the fill mode. Loads call this when their latency ends, not when they
// start, so a SetFillMode during a load still decides its outcome. Only Flaky uses up a random
// number.
AdError LocalAdNetwork::DrawFill() {
  if (options_.offline) return kOffline;
  switch (options_.fill) {
    case FillMode::Fill:
      return {};
    case FillMode::NoFill:
      return kNoFill;
    case FillMode::Flaky:
      return random_.Value() < 0.5f ? kNoFill : AdError{};
  }
  return {};
}

// Each call draws a new revenue, so an ad's info is made once and then copied into its events. The
// range runs from lo to four times lo, for example 0.004 to 0.016 for an interstitial.
AdInfo LocalAdNetwork::MakeInfo(AdFormat format, const std::string& unit,
                                const std::string& placement) {
  // Made-up eCPMs of a few dollars, per impression, rounded to micro-dollars.
  float lo = format == AdFormat::Banner ? 0.0002f : format == AdFormat::Rewarded ? 0.01f : 0.004f;
  // For example, 0.0071234567 becomes 7123.4567, rounds to 7123 and ends as 0.007123.
  double revenue = std::round(static_cast<double>(random_.Range(lo, lo * 4)) * 1e6) / 1e6;
  return AdInfo{unit, format, kNetworkName, placement, revenue};
}

// ---------------------------------------------------------------- start-up

void LocalAdNetwork::SetSdkKey(const std::string& key) {
  // The latest call decides: a malformed key after a good one blocks initialisation again.
  keySet_ = KeyHasForm(key);
  // The key itself is a credential: the record says only whether it has the right form.
  TraceSdk("set_sdk_key", {{"valid", keySet_}});
}

void LocalAdNetwork::SetUserId(const std::string& userId) {
  TraceSdk("set_user_id", {{"user", userId}});
}

void LocalAdNetwork::InitializeSdk() {
  if (initializing_ || initialized_) {
    TraceSdk("initialize", {{"ignored", "already initialising"}});
    return;
  }
  // Returning before initializing_ is set leaves the way open for another attempt once a key is
  // there.
  if (!keySet_) {
    TraceSdk("initialize", {{"error", "no SDK key of the right form was set"}});
    return;
  }
  TraceSdk("initialize");
  initializing_ = true;
  Later(options_.initDelay, [this] {
    // Both flags change before the event goes out, so a handler can load ads at once.
    initializing_ = false;
    initialized_ = true;
    TraceSdk("initialized");
    sdkInitialized_.Raise();
  });
}

// ---------------------------------------------------------------- full-screen formats

bool LocalAdNetwork::HasReadyAd(AdFormat format) const {
  for (const auto& [unit, slot] : slots_)
    if (slot.format == format && slot.state == SlotState::Ready) return true;
  return false;
}

// An unknown unit or a wrong format reads as not ready. The answer covers the slot alone, so Show
// can still fail as busy while another ad is on screen.
bool LocalAdNetwork::IsReady(AdFormat format, const std::string& unit) {
  Slot* slot = SlotFor(format, unit);
  bool ready = slot && slot->state == SlotState::Ready;
  Trace(format, "is_ready", {{"ready", ready}});
  return ready;
}

void LocalAdNetwork::Load(AdFormat format, const std::string& unit) {
  Slot* slot = SlotFor(format, unit);
  // The callback runs after Load has returned, so it holds copies of the unit and the error. These
  // early failures leave the slot's state alone, and a later load can succeed.
  auto fail = [this, format, unit](const AdError& e) {
    Later(0, [this, format, unit, e] {
      Trace(format, "load_failed", {{"code", e.code}, {"message", e.message}});
      EventsOf(format).loadFailed.Raise(unit, e);
    });
  };
  if (slot && slot->state != SlotState::Empty) {
    // As the real SDKs: a load while one is under way or an ad waits is dropped, no event.
    Trace(format, "load", {{"ignored", slot->state == SlotState::Loading ? "loading" : "ready"}});
    return;
  }
  Trace(format, "load");
  // A null slot passes the check above and is reported first: an unknown unit before
  // initialisation gives -5001, not -1.
  if (!slot) return fail(kUnknownUnit);
  if (!initialized_) return fail(kNotInitialized);

  slot->state = SlotState::Loading;
  int generation = ++slot->generation;
  Later(LatencyOf(format), [this, format, unit, generation] {
    Slot* s = SlotFor(format, unit);
    if (!s || s->generation != generation || s->state != SlotState::Loading) return;
    AdError e = DrawFill();
    if (e.code != 0) {
      // The slot is emptied before the event, so a loadFailed handler can call Load again without
      // being ignored.
      s->state = SlotState::Empty;
      Trace(format, "load_failed", {{"code", e.code}, {"message", e.message}});
      EventsOf(format).loadFailed.Raise(unit, e);
      return;
    }
    s->state = SlotState::Ready;
    Trace(format, "loaded");
    // Revenue is 0 and the placement empty at this point; both are settled when the ad is shown.
    EventsOf(format).loaded.Raise(AdInfo{unit, format, kNetworkName, "", 0});
  });
}

void LocalAdNetwork::Show(AdFormat format, const std::string& unit, const std::string& placement) {
  Trace(format, "show", {{"placement", placement}});
  Slot* slot = SlotFor(format, unit);
  // Not ready takes precedence over busy. A busy failure leaves the slot Ready, so the same ad can
  // be shown later.
  AdError why = !slot || slot->state != SlotState::Ready ? kNotReady
                : showing_.active                        ? kBusy
                                                         : AdError{};
  if (why.code != 0) {
    AdInfo info{unit, format, kNetworkName, placement, 0};
    Later(0, [this, info, why] {
      TraceEvent(info, "display_failed", {{"code", why.code}, {"message", why.message}});
      EventsOf(info.format).displayFailed.Raise(info, why);
    });
    return;
  }
  // The shown ad is used up: the unit may load the next one while this one plays.
  slot->state = SlotState::Empty;
  // Set at once rather than in the callback, so a second Show in the same frame already finds the
  // screen busy.
  showing_ = Showing{true, MakeInfo(format, unit, placement), engine_.GetTime().RealNow(), false,
                     nextShowId_++};
  // Timers below keep this id, because showing_ may describe a later ad by the time they fire.
  int id = showing_.id;
  AdInfo info = showing_.info;
  Later(0, [this, info] {
    TraceEvent(info, "displayed");
    EventsOf(info.format).displayed.Raise(info);
    TraceEvent(
        info, "revenue_paid",
        {{"network", info.networkName}, {"placement", info.placement}, {"revenue", info.revenue}});
    EventsOf(info.format).revenuePaid.Raise(info);
  });

  if (format == AdFormat::Interstitial) {
    // The later of the two times is used, so the viewer never closes before the close control
    // appears: with the defaults, max(5, 3) gives 5 seconds. Without a simulated viewer the ad
    // stays until PressClose.
    if (options_.viewerCloses)
      Later(std::max(options_.viewerWatches, options_.interstitialCloseAfter),
            [this, id] { Close(id, "viewer"); });
    return;
  }
  Later(options_.rewardedLength, [this, id] {
    // An ad closed before its full length is inactive by now, or another one has taken its place,
    // and no reward is paid.
    if (!showing_.active || showing_.id != id) return;
    // Marked before the event, so a close that follows is traced as watched to the end.
    showing_.paid = true;
    AdReward reward{"skin", 1};
    AdInfo paid = showing_.info;  // a handler may start the next request
    TraceEvent(paid, "received_reward", {{"label", reward.label}, {"amount", reward.amount}});
    rewarded_.receivedReward.Raise(paid, reward);
    if (options_.viewerCloses && !options_.closeRewardedEarly)
      Later(0.5f, [this, id] { Close(id, "viewer"); });
  });
  // The upper bound keeps the close ahead of the reward. With the defaults the range is 1 to 4.95,
  // so 2.5 stays as it is and 10 would become 4.95. std::clamp needs rewardedCloseAfter to be no
  // greater than that upper bound.
  if (options_.viewerCloses && options_.closeRewardedEarly)
    Later(std::clamp(options_.viewerGivesUp, options_.rewardedCloseAfter,
                     options_.rewardedLength * 0.99f),
          [this, id] { Close(id, "viewer"); });
}

// The id check turns a second close, or a viewer timer left from an earlier ad, into a no-op, so
// one show yields one hidden event.
void LocalAdNetwork::Close(int showId, const char* who) {
  if (!showing_.active || showing_.id != showId) return;
  // Cleared before the hidden event is scheduled, so its handler can show another ad that is
  // ready.
  showing_.active = false;
  AdInfo info = showing_.info;
  Trace(info.format, "close", {{"by", who}, {"watched_to_end", showing_.paid}});
  Later(0, [this, info] {
    TraceEvent(info, "hidden");
    EventsOf(info.format).hidden.Raise(info);
  });
}

bool LocalAdNetwork::IsInterstitialReady(const std::string& unit) {
  return IsReady(AdFormat::Interstitial, unit);
}
void LocalAdNetwork::LoadInterstitial(const std::string& unit) {
  Load(AdFormat::Interstitial, unit);
}
void LocalAdNetwork::ShowInterstitial(const std::string& unit, const std::string& placement,
                                      const std::string&) {
  Show(AdFormat::Interstitial, unit, placement);
}
bool LocalAdNetwork::IsRewardedAdReady(const std::string& unit) {
  return IsReady(AdFormat::Rewarded, unit);
}
void LocalAdNetwork::LoadRewardedAd(const std::string& unit) {
  Load(AdFormat::Rewarded, unit);
}
void LocalAdNetwork::ShowRewardedAd(const std::string& unit, const std::string& placement,
                                    const std::string&) {
  Show(AdFormat::Rewarded, unit, placement);
}

// ---------------------------------------------------------------- banner

void LocalAdNetwork::CreateBanner(const std::string& unit, BannerPosition position) {
  // Here missing initialisation is checked before the unit, the reverse of Load. An error appears
  // only in the trace and no event follows, so the caller has to create the banner again after
  // initialisation.
  const char* error = !initialized_                      ? "the SDK is not initialised"
                      : !SlotFor(AdFormat::Banner, unit) ? "unknown ad unit for this format"
                                                         : nullptr;
  nlohmann::json fields = {{"position", PositionName(position)}};
  if (error) {
    fields["error"] = error;
  } else if (banner_.created) {
    // One banner per unit; creating it again changes nothing on screen.
    fields["ignored"] = "already created";
  }
  Trace(AdFormat::Banner, "create", fields);
  if (error || banner_.created) return;
  banner_.created = true;
  banner_.unit = unit;
  banner_.position = position;
  LoadBanner();
}

// Keeps itself going: success schedules the next load after bannerRefresh, failure after
// bannerRetry. With the defaults, a banner created at 0 s loads at 0.4 s, starts again at 30.4 s
// and reloads at 30.8 s.
void LocalAdNetwork::LoadBanner() {
  if (banner_.loading) return;
  banner_.loading = true;
  Later(options_.bannerLatency, [this] {
    banner_.loading = false;
    AdError e = DrawFill();
    // A failed refresh leaves loaded and info untouched, so the previous banner stays on screen
    // until a retry fills.
    if (e.code != 0) {
      Trace(AdFormat::Banner, "load_failed", {{"code", e.code}, {"message", e.message}});
      banners_.loadFailed.Raise(banner_.unit, e);
      // A banner retries by itself; the game reacts to no banner event but revenue.
      Later(options_.bannerRetry, [this] { LoadBanner(); });
      return;
    }
    banner_.loaded = true;
    banner_.info = MakeInfo(AdFormat::Banner, banner_.unit, "");
    Trace(AdFormat::Banner, "loaded");
    banners_.loaded.Raise(banner_.info);
    // Each load that completes while the banner is shown counts as a new impression. One that
    // completes earlier is paid for by ShowBanner instead.
    if (banner_.shown) {
      AdInfo info = banner_.info;
      Trace(AdFormat::Banner, "revenue_paid",
            {{"network", info.networkName},
             {"placement", info.placement},
             {"revenue", info.revenue}});
      banners_.revenuePaid.Raise(info);
    }
    Later(options_.bannerRefresh, [this] { LoadBanner(); });
  });
}

void LocalAdNetwork::SetBannerBackgroundColor(const std::string& unit, Color c) {
  bool ok = banner_.created && unit == banner_.unit;
  nlohmann::json fields = {{"color", {c.r, c.g, c.b, c.a}}};
  if (!ok) fields["error"] = "no banner was created for this unit";
  Trace(AdFormat::Banner, "set_background_color", fields);
  if (ok) banner_.background = c;
}

void LocalAdNetwork::ShowBanner(const std::string& unit) {
  bool ok = banner_.created && unit == banner_.unit;
  Trace(AdFormat::Banner, "show",
        ok ? nlohmann::json::object()
           : nlohmann::json{{"error", "no banner was created for this unit"}});
  // A repeated show is traced but earns no second payment.
  if (!ok || banner_.shown) return;
  banner_.shown = true;
  // If nothing has loaded yet, LoadBanner raises the revenue event when the load completes.
  if (banner_.loaded) {
    Later(0, [this] {
      AdInfo info = banner_.info;
      Trace(AdFormat::Banner, "revenue_paid",
            {{"network", info.networkName},
             {"placement", info.placement},
             {"revenue", info.revenue}});
      banners_.revenuePaid.Raise(info);
    });
  }
}

// ---------------------------------------------------------------- the screen

AdScreenState LocalAdNetwork::State() const {
  AdScreenState s;
  double now = engine_.GetTime().RealNow();
  if (showing_.active) {
    s.showing = true;
    s.format = showing_.info.format;
    double elapsed = now - showing_.started;
    bool rewarded = s.format == AdFormat::Rewarded;
    // The countdown runs to the reward for a rewarded ad, but to the close control for an
    // interstitial. Two seconds in, with the defaults, a rewarded ad has 3 seconds left and can
    // already be closed; an interstitial has 1 second left and cannot.
    double until = rewarded ? options_.rewardedLength : options_.interstitialCloseAfter;
    s.secondsLeft = static_cast<float>(std::max(0.0, until - elapsed));
    // The small tolerance absorbs floating-point error in the subtraction, so an elapsed time a
    // hair under the limit still counts as reaching it.
    s.closeVisible = elapsed + 1e-9 >=
                     (rewarded ? options_.rewardedCloseAfter : options_.interstitialCloseAfter);
    s.rewardEarned = showing_.paid;
  }
  s.bannerShown = banner_.created && banner_.shown && banner_.loaded;
  s.bannerPosition = banner_.position;
  s.bannerBackground = banner_.background;
  return s;
}

void LocalAdNetwork::PressClose() {
  // Asking State keeps the press in step with what is drawn: it has no effect until the control is
  // visible.
  if (!State().closeVisible) return;
  Close(showing_.id, "close control");
}

// A click leaves the ad on screen and does not touch its timers. The info is copied because the ad
// may be closed before the callback runs.
void LocalAdNetwork::PressAd() {
  if (!showing_.active) return;
  AdInfo info = showing_.info;
  Later(0, [this, info] {
    TraceEvent(info, "clicked");
    EventsOf(info.format).clicked.Raise(info);
  });
}

void LocalAdNetwork::PressBanner() {
  if (!State().bannerShown) return;
  // Both callbacks share this copy, so the collapse a second later names the same ad as the click
  // even if a refresh came in between.
  AdInfo info = banner_.info;
  Later(0, [this, info] {
    Trace(AdFormat::Banner, "clicked");
    banners_.clicked.Raise(info);
    Trace(AdFormat::Banner, "expanded");
    banners_.expanded.Raise(info);
  });
  Later(1, [this, info] {
    Trace(AdFormat::Banner, "collapsed");
    banners_.collapsed.Raise(info);
  });
}

}  // namespace wob
