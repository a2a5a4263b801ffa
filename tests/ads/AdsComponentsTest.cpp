/*
 * Drives the ad components inside a simulated AdsWorld and judges them largely by its trace, an
 * ordered list of JSON records of SDK calls, events and log lines. A typical test loads a world,
 * lets time pass, notes the trace length, makes a request and inspects the records written from
 * there on. Switching the fill mode between Fill and NoFill decides whether ads become ready.
 * Elapsed times are compared with a tolerance of a few frames, whereas the order of calls must
 * match exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ads/AdsWorld.h"
#include "app/ObjectDump.h"
#include "game/ads/AdsManager.h"
#include "game/ads/StageBanner.h"
#include "game/ads/StageInste.h"
#include "game/ads/StageReward.h"
#include "game/meta/SkinManager.h"
#include "platform/sdk/AdSettings.h"

namespace wob {
namespace {

using adstest::AdsWorld;
using adstest::kFrame;
using adstest::Param;
using adstest::ParamNames;
using adstest::SimOptions;
using nlohmann::json;

// This and the accessors below dereference without a check, so the world must be loaded and its
// scene must contain the AdsManager object with these components.
GameObject& AdsObject(AdsWorld& w) {
  return *w.engine().Find("AdsManager");
}
StageInste& Inste(AdsWorld& w) {
  return *AdsObject(w).GetComponent<StageInste>();
}
StageReward& Reward(AdsWorld& w) {
  return *AdsObject(w).GetComponent<StageReward>();
}
AdsManager& Manager(AdsWorld& w) {
  return *AdsObject(w).GetComponent<AdsManager>();
}
const AdSettings& Settings(AdsWorld& w) {
  return *w.engine().Service<AdSettings>();
}

// "format:op" of each ad record and "attribution:op" of each attribution record, in order.
std::vector<std::string> SdkCalls(const std::vector<json>& trace, size_t from = 0) {
  std::vector<std::string> out;
  // Passing an earlier trace size as `from` limits the result to calls made since then. Records of
  // other kinds are dropped, so neighbours in the result need not be neighbours in the trace.
  for (size_t i = from; i < trace.size(); ++i) {
    const json& r = trace[i];
    if (r["kind"] == "ad")
      out.push_back(r["format"].get<std::string>() + ":" + r["op"].get<std::string>());
    if (r["kind"] == "attribution") out.push_back("attribution:" + r["op"].get<std::string>());
  }
  return out;
}

// Returns up to n calls that follow the first occurrence of `mark`, without `mark` itself. If it
// is missing the result is empty, so a comparison with expected calls fails instead of reading
// past the end.
std::vector<std::string> After(const std::vector<std::string>& calls, const std::string& mark,
                               size_t n) {
  auto it = std::find(calls.begin(), calls.end(), mark);
  if (it == calls.end()) return {};
  ++it;
  return {it, it + std::min<size_t>(n, calls.end() - it)};
}

// Checks two stretches of the call order separately: the first four calls of all, and the five
// that directly follow the initialised record. What lies between the two is not constrained.
TEST(AdsStartUpTest, StartsTheSdksInOrderAndTheRestOnceInitialised) {
  AdsWorld w;
  w.Load();
  w.RunSeconds(3);
  std::vector<std::string> calls = SdkCalls(w.Trace());
  // An ASSERT, because the next check takes four elements from the start and would run past the
  // end of a shorter list.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4),
            (std::vector<std::string>{"sdk:set_sdk_key", "sdk:set_user_id",
                                      "attribution:callback_parameter", "sdk:initialize"}));
  EXPECT_EQ(
      After(calls, "sdk:initialized", 5),
      (std::vector<std::string>{"attribution:start", "banner:create", "banner:set_background_color",
                                "banner:show", "interstitial:load"}));
  EXPECT_EQ(w.Ads("sdk", "set_sdk_key")[0]["valid"], true);
  EXPECT_EQ(w.Ads("sdk", "set_user_id")[0]["user"], "USER_ID");
  auto param = w.Records("attribution")[0];
  EXPECT_EQ(param["key"], "YOUR_USER_ID_KEY");
  EXPECT_EQ(param["value"], "USER_ID");
  EXPECT_EQ(w.Records("attribution")[1]["environment"], "production");
  EXPECT_TRUE(w.sdks().attribution->Started());

  // The banner: after the initialisation, bottom centre, transparent, shown.
  auto create = w.Ads("banner", "create");
  ASSERT_EQ(create.size(), 1u);
  EXPECT_EQ(create[0]["position"], "bottom_center");
  EXPECT_EQ(w.Ads("banner", "set_background_color")[0]["color"].dump(), "[0.0,0.0,0.0,0.0]");
  EXPECT_TRUE(w.network().State().bannerShown);
  EXPECT_EQ(w.LogCount("0rfesss"), 1) << "a fresh install reads \"banner\" as 0";
  EXPECT_EQ(w.LogCount("BANNER2"), 1);
  EXPECT_EQ(w.LogCount("nos4"), 1);
  EXPECT_EQ(w.engine().GetTime().TargetFrameRate(), 60);
}

// Players past stage 3 get the rewarded set-up a second time when the SDK is up: it loads
// again but must not subscribe again, or every reward would be paid twice.
TEST(AdsStartUpTest, TheSecondRewardedSetUpLoadsButSubscribesNothingTwice) {
  // 4 is the first level above the limit of 3 and 1 lies below it, so both outcomes of `sLevel >
  // 3` are covered.
  for (int sLevel : {1, 4}) {
    AdsWorld w;
    w.store().SetInt("SLevel", sLevel);
    w.Load();
    w.RunSeconds(3);
    std::vector<std::string> calls = SdkCalls(w.Trace());
    std::vector<std::string> initialised = After(calls, "sdk:initialized", calls.size());
    std::vector<std::string> next = After(initialised, "interstitial:load", 1);
    // Compares two booleans: a rewarded load must come right after the interstitial load at level
    // 4 and must not at level 1.
    EXPECT_EQ(next == std::vector<std::string>{"rewarded:load"}, sLevel > 3) << sLevel;
    EXPECT_EQ(w.network().RewardedAds().receivedReward.Count(), 1) << sLevel;
    EXPECT_EQ(w.network().RewardedAds().hidden.Count(), 1) << sLevel;
    EXPECT_EQ(w.network().Interstitials().hidden.Count(), 1) << sLevel;

    ASSERT_TRUE(w.RunUntilReady(AdFormat::Rewarded));
    Reward(w).ShowReward(5);
    w.RunSeconds(8);
    // Backs up the subscriber counts with behaviour: one watched ad may produce just one event and
    // one log line.
    EXPECT_EQ(w.Events("Get_Skin_ByReward").size(), 1u) << sLevel;
    EXPECT_EQ(w.LogCount("V1"), 1) << sLevel;
  }
}

// The readiness checks: every 60 physics steps for interstitials, every 99 for rewarded ads.
TEST(AdsReadinessTest, ChecksRunEvery60And99Steps) {
  struct Case {
    std::string format;
    // The first check falls one below the period, 59 and 98, as it does when the 60th and 99th
    // steps are numbered from 0.
    int first, period;
  } cases[] = {{"interstitial", 59, 60}, {"rewarded", 98, 99}};
  // Without fill no ad is ever ready, which the loop below depends on: it expects a load after
  // every check.
  AdsWorld w(SimOptions(FillMode::NoFill));
  w.Load();
  w.RunSteps(1200);
  for (const Case& c : cases) {
    auto checks = w.Ads(c.format, "is_ready");
    // 1200 steps leave room for 20 interstitial checks (59, 119 ... 1199) and 12 rewarded ones
    // (98, 197 ... 1187), so 10 is a cautious minimum that also makes checks[0] valid.
    ASSERT_GE(checks.size(), 10u) << c.format;
    EXPECT_EQ(checks[0]["step"], c.first) << c.format;
    for (size_t i = 1; i < checks.size(); ++i)
      EXPECT_EQ(checks[i]["step"].get<int>() - checks[i - 1]["step"].get<int>(), c.period)
          << c.format << " check " << i;
    EXPECT_EQ(checks[0]["ready"], false);
    // A check that finds nothing loads at once.
    auto trace = w.Trace();
    // Stops one short because it looks at trace[i + 1]. That must be the very next record of any
    // kind, so nothing may be written between the check and its load.
    for (size_t i = 0; i + 1 < trace.size(); ++i) {
      if (trace[i]["kind"] == "ad" && trace[i]["format"] == c.format &&
          trace[i]["op"] == "is_ready") {
        EXPECT_EQ(trace[i + 1]["op"], "load") << c.format << " at step " << trace[i]["step"];
      }
    }
  }
  EXPECT_TRUE(Reward(w).krewa >= 1 && Reward(w).krewa < 100);
}

// After each failed load the component asks again after 2, 4, 8 ... 64, 64 s, counting the
// failures since the last successful load; a success starts the series again at 2.
TEST(AdsRetryTest, FailedLoadsRetryWithAGrowingDelayThatALoadResets) {
  for (std::string format : {"interstitial", "rewarded"}) {
    AdsWorld w(SimOptions(FillMode::NoFill));
    w.Load();
    w.RunSeconds(150);
    int failuresBefore = 0;
    // Every rewarded failure counts, but interstitial failures with code -1 are left out of the
    // number the component is expected to have heard.
    for (const json& r : w.Ads(format, "load_failed"))
      failuresBefore += format == "rewarded" || r["code"] != -1 ? 1 : 0;
    int attempt = format == "interstitial" ? Inste(w).RetryAttempt() : Reward(w).retryAttempt;
    EXPECT_EQ(attempt, failuresBefore) << format;
    // The sixth failure in a row already waits 2^6 = 64 s, so eight are past the point where the
    // delay stops growing.
    EXPECT_GE(failuresBefore, 8) << "reaches the 64 s cap";

    w.network().SetFillMode(FillMode::Fill);
    ASSERT_TRUE(w.RunUntilReady(
        format == "interstitial" ? AdFormat::Interstitial : AdFormat::Rewarded, 70));
    w.RunFrames(1);
    attempt = format == "interstitial" ? Inste(w).RetryAttempt() : Reward(w).retryAttempt;
    EXPECT_EQ(attempt, 0) << format;

    // Use the ad up, then fail again.
    w.network().SetFillMode(FillMode::NoFill);
    if (format == "interstitial")
      Inste(w).ShowAd();
    else
      Reward(w).ShowReward(2);
    w.RunSeconds(150);

    std::vector<json> trace = w.Trace();
    double end = w.engine().GetTime().Now();
    // `consecutive` follows the failures since the last load; `checked` counts the failures whose
    // retry was actually looked for, so that the loop can't pass by skipping everything.
    int consecutive = 0, checked = 0;
    bool sawReset = false;
    // Interstitial handlers are subscribed when the SDK is up; failures of the readiness
    // checks before that go unheard.
    bool heard = format == "rewarded";
    // Replays the trace from the start, rebuilding the failure count the component should hold,
    // and then searches the whole trace for a load at the moment each delay runs out.
    for (const json& r : trace) {
      if (r["kind"] == "ad" && r["op"] == "initialized") heard = true;
      if (!heard || r["kind"] != "ad" || r["format"] != format) continue;
      if (r["op"] == "loaded") consecutive = 0;
      if (r["op"] != "load_failed") continue;
      ++consecutive;
      double t = r["time"];
      // The exponent is capped at 6: the first failure gives 2 s, the third 8 s, the sixth and all
      // later ones 64 s.
      double delay = std::pow(2.0, std::min(6, consecutive));
      // A retry due after the end of the run can't be in the trace, so it is skipped, with 0.1 s
      // of margin.
      if (t + delay + 0.1 > end) continue;
      bool found = false;
      // The load may be off by one frame, plus 1e-6 for rounding in the recorded times.
      for (const json& l : trace) {
        if (l["kind"] == "ad" && l["format"] == format && l["op"] == "load" &&
            std::abs(l["time"].get<double>() - (t + delay)) <= kFrame + 1e-6)
          found = true;
      }
      EXPECT_TRUE(found) << format << ": failure " << consecutive << " at " << t
                         << " s has no retry " << delay << " s later";
      ++checked;
      // The phase without fill lasts 150 s and piles up failures, so a count of 1 after that shows
      // that a successful load reset it.
      if (consecutive == 1 && t > 150) sawReset = true;
    }
    EXPECT_GE(checked, 16) << format;
    EXPECT_TRUE(sawReset) << format << ": the first failure after a load waits 2 s";
  }
}

// The show requests, with and without an ad ready: exactly what each call does on the spot.
TEST(AdsInterstitialTest, ShowRequestsLogTheirEventsAndResetTheClockOnlyWhenShown) {
  struct Case {
    bool restart;
    bool ready;
    std::vector<std::string> expected;  // records the call writes, in order
  } cases[] = {
      {false, true, {"ad:is_ready", "event:Watch_Inste:true", "ad:show"}},
      {false, false, {"ad:is_ready", "event:Watch_Inste:false", "log:AAAAAAA"}},
      {true,
       true,
       {"ad:is_ready", "event:Watch_Inste:true", "event:Watch_Inste_Restart:true", "ad:show"}},
      {true,
       false,
       {"ad:is_ready", "event:Watch_Inste:false", "event:Watch_Inste_Restart:false",
        "log:AAAAAAA"}},
  };
  for (const Case& c : cases) {
    AdsWorld w(SimOptions(c.ready ? FillMode::Fill : FillMode::NoFill));
    w.Load();
    w.RunSeconds(4);
    ASSERT_EQ(w.network().HasReadyAd(AdFormat::Interstitial), c.ready);
    // Kept for the comparison after the request: without an ad the clock must still hold exactly
    // this value, and with one it must be 0.
    float clock = Manager(w).elapsedTime;
    EXPECT_NEAR(clock, 4, 2 * kFrame);
    size_t from = w.Trace().size();
    c.restart ? Inste(w).ShowAdRestart() : Inste(w).ShowAd();
    // No frame is run between the request and this loop, so the list holds just what the call
    // writes before it returns. Records of other kinds are ignored.
    std::vector<std::string> wrote;
    for (size_t i = from; i < w.Trace().size(); ++i) {
      const json& r = w.Trace()[i];
      if (r["kind"] == "ad") wrote.push_back("ad:" + r["op"].get<std::string>());
      if (r["kind"] == "log") wrote.push_back("log:" + r["text"].get<std::string>());
      if (r["kind"] == "event")
        wrote.push_back("event:" + r["name"].get<std::string>() + ":" +
                        Param(r, "CanWatch").get<std::string>());
    }
    EXPECT_EQ(wrote, c.expected) << "restart " << c.restart << " ready " << c.ready;
    EXPECT_EQ(Manager(w).elapsedTime, c.ready ? 0.0f : clock);

    // The viewer closes the ad; the component logs it and loads the next one.
    w.RunSeconds(7);
    if (c.ready) {
      EXPECT_EQ(w.LogCount("OOOOOOO"), 1);
      std::vector<std::string> calls = SdkCalls(w.Trace(), from);
      EXPECT_EQ(After(calls, "interstitial:hidden", 1),
                std::vector<std::string>{"interstitial:load"});
      EXPECT_NEAR(Manager(w).elapsedTime, 7, 2 * kFrame) << "the clock runs on from 0";
    }
  }
}

// Makes a ready interstitial fail at display rather than at loading, by having a rewarded ad on
// the screen first. The failure must be followed by a new load, as a normal close is.
TEST(AdsInterstitialTest, AFailedDisplayLoadsAgainAtOnce) {
  AdsWorld w;
  w.Load();
  ASSERT_TRUE(w.RunUntilReady(AdFormat::Interstitial));
  // Something else covers the screen: the show cannot display.
  ASSERT_TRUE(w.RunUntilReady(AdFormat::Rewarded));
  // Goes straight to the network and not through StageReward, so the component's own request
  // handling plays no part here.
  w.network().ShowRewardedAd(Settings(w).rewardedAdUnitId, "", "");
  w.RunFrames(1);
  size_t from = w.Trace().size();
  Inste(w).ShowAd();
  w.RunFrames(2);
  std::vector<std::string> calls = SdkCalls(w.Trace(), from);
  EXPECT_EQ(After(calls, "interstitial:display_failed", 1),
            std::vector<std::string>{"interstitial:load"});
}

// Revenue from every format goes to the attribution SDK in the one fixed form.
TEST(AdsRevenueTest, EveryFormatsRevenueIsForwardedOnce) {
  AdsWorld w;
  w.Load();
  ASSERT_TRUE(w.RunUntilReady(AdFormat::Interstitial));
  ASSERT_TRUE(w.RunUntilReady(AdFormat::Rewarded));
  Inste(w).ShowAd();
  w.RunSeconds(7);
  Reward(w).ShowReward(1);
  w.RunSeconds(7);

  struct Case {
    std::string format, log, unit;
  } cases[] = {
      {"interstitial", "Interstitial revenue paid", Settings(w).interstitialAdUnitId},
      {"rewarded", "Rewarded ad revenue paid", Settings(w).rewardedAdUnitId},
      {"banner", "Banner ad revenue paid", Settings(w).bannerAdUnitId},
  };
  auto revenue = w.Records("attribution");
  // Other attribution calls, such as start and callback_parameter, share this record kind and
  // would spoil the total.
  std::erase_if(revenue, [](const json& r) { return r["op"] != "ad_revenue"; });
  size_t total = 0;
  for (const Case& c : cases) {
    size_t paid = w.Ads(c.format, "revenue_paid").size();
    EXPECT_GE(paid, 1u) << c.format;
    EXPECT_EQ(static_cast<size_t>(w.LogCount(c.log)), paid) << c.format;
    total += paid;
  }
  // The loop above matches log lines to payments for each format; this matches the forwarded
  // records to the sum of them all. A payment forwarded twice or left out would break the
  // equality.
  ASSERT_EQ(revenue.size(), total);
  for (const json& r : revenue) {
    EXPECT_EQ(r["source"], w.sdks().attribution->MediationRevenueSource());
    EXPECT_EQ(r["currency"], "USD");
    EXPECT_EQ(r["network"], LocalAdNetwork::kNetworkName);
    EXPECT_EQ(r["placement"], "");
  }
}

// A rewarded ad asked for by the skin catalogue, watched to the end or closed early.
TEST(AdsRewardTest, WatchedToTheEndGrantsTheSkinClosedEarlyGrantsNothing) {
  for (bool early : {false, true}) {
    LocalSdkOptions o = SimOptions();
    o.closeRewardedEarly = early;
    AdsWorld w(o);
    w.Load();
    ASSERT_TRUE(w.RunUntilReady(AdFormat::Rewarded));
    size_t from = w.Trace().size();
    w.engine().Find("SkinManager")->GetComponent<SkinManager>()->GetSkin(7);
    w.RunSeconds(8);

    auto asks = w.Events("Watch_Reward");
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(ParamNames(asks[0]), (std::vector<std::string>{"User_Segment", "Skin", "Stage",
                                                             "isSkin", "GetSkin", "CanWatch"}));
    EXPECT_EQ(Param(asks[0], "GetSkin"), 7);
    EXPECT_EQ(Param(asks[0], "CanWatch"), "true");
    EXPECT_EQ(Reward(w).num, 7);

    // Gathers, in trace order, the two-character log lines that begin with 'V', the grant event
    // and the closing of the ad. One comparison then proves that the grant comes before the ad is
    // hidden.
    std::vector<std::string> marks;
    for (size_t i = from; i < w.Trace().size(); ++i) {
      const json& r = w.Trace()[i];
      if (r["kind"] == "log" && r["text"].get<std::string>().size() == 2 &&
          r["text"].get<std::string>()[0] == 'V')
        marks.push_back(r["text"]);
      if (r["kind"] == "event" && r["name"] == "Get_Skin_ByReward") marks.push_back("event");
      if (r["kind"] == "ad" && r["format"] == "rewarded" && r["op"] == "hidden")
        marks.push_back("hidden");
    }
    Store& s = w.store();
    if (!early) {
      EXPECT_EQ(marks, (std::vector<std::string>{"V0", "event", "V1", "V2", "V3", "V4", "hidden"}));
      auto grant = w.Events("Get_Skin_ByReward");
      ASSERT_EQ(grant.size(), 1u);
      EXPECT_EQ(Param(grant[0], "GetSkin"), 7);
      EXPECT_EQ(Param(grant[0], "Skin"), 0) << "reported before the skin changes";
      // The grant shows in three stored values: skin 7 is owned, a skin is in use, and the skin in
      // use is 7. The active child objects must agree with them.
      EXPECT_EQ(s.GetInt("GetSkin7"), 1);
      EXPECT_EQ(s.GetInt("isSkin"), 1);
      EXPECT_EQ(s.GetInt("Skin"), 7);
      EXPECT_TRUE(w.engine().FindPath("SkinManager/Skin7")->ActiveSelf());
      EXPECT_FALSE(w.engine().FindPath("SkinManager/Skin0")->ActiveSelf());
    } else {
      // Only V0 comes before the close, so V1 to V4 belong to the path that grants the reward.
      EXPECT_EQ(marks, (std::vector<std::string>{"V0", "hidden"}));
      EXPECT_EQ(s.GetInt("GetSkin7"), 0);
      EXPECT_EQ(s.GetInt("isSkin"), 0);
      EXPECT_EQ(s.GetInt("Skin"), 0);
      EXPECT_TRUE(w.engine().FindPath("SkinManager/Skin0")->ActiveSelf());
    }
    // Either way the closed ad is followed by a load for the next request.
    std::vector<std::string> calls = SdkCalls(w.Trace(), from);
    EXPECT_EQ(After(calls, "rewarded:hidden", 1), std::vector<std::string>{"rewarded:load"})
        << "early " << early;
  }
}

// The counterpart of the test above without fill: the request is logged and triggers a load, but
// leaves the previous request number and the stored skins untouched.
TEST(AdsRewardTest, AskingWithNoAdReadyLogsItLoadsAndGrantsNothing) {
  AdsWorld w(SimOptions(FillMode::NoFill));
  w.Load();
  w.RunSeconds(3);
  // A value other than the requested 7, so that an unwanted overwrite would be noticed.
  Reward(w).num = 3;
  size_t from = w.Trace().size();
  w.engine().Find("SkinManager")->GetComponent<SkinManager>()->GetSkin(7);
  // Read before any frame is run, so both the readiness check and the load must happen inside the
  // GetSkin call.
  std::vector<std::string> calls = SdkCalls(w.Trace(), from);
  EXPECT_EQ(calls, (std::vector<std::string>{"rewarded:is_ready", "rewarded:load"}));
  auto asks = w.Events("Watch_Reward");
  ASSERT_EQ(asks.size(), 1u);
  // The same parameters as when an ad is ready, but in another order: isSkin stands right after
  // User_Segment instead of after Stage. The comparison depends on order, so reordering either
  // event breaks a test.
  EXPECT_EQ(ParamNames(asks[0]), (std::vector<std::string>{"User_Segment", "isSkin", "Skin",
                                                           "Stage", "GetSkin", "CanWatch"}));
  EXPECT_EQ(Param(asks[0], "GetSkin"), 7);
  EXPECT_EQ(Param(asks[0], "CanWatch"), "false");
  EXPECT_EQ(Reward(w).num, 3) << "num names the last request that found an ad";
  // Gives a late reward time to arrive, in case the refused request had left one pending.
  w.RunSeconds(5);
  EXPECT_EQ(w.LogCount("V0"), 0);
  EXPECT_EQ(w.store().GetInt("GetSkin7"), 0);
}

// The ad manager object arrives with every scene; only the first one lives on, with its
// clock, its SDK start-up and its banner.
TEST(AdsManagerTest, OneInstanceSurvivesReloadsWithItsClockAndBanner) {
  AdsWorld w;
  w.Load();
  w.RunSeconds(3);
  // The address is remembered so that the checks after the reloads can tell the same object from
  // an equal replacement.
  AdsManager* first = &Manager(w);
  EXPECT_EQ(AdsManager::instance.get(), first);
  // AdsOther sits between two loads of Ads, so both a move to another scene and a return are
  // tried.
  for (const char* scene : {"Ads", "AdsOther", "Ads"}) {
    w.engine().LoadScene(scene);
    w.RunSeconds(2);
  }
  int named = 0;
  // Looks through the kept roots as well as the scene's own, since a duplicate could be in either
  // list.
  for (auto* roots : {&w.engine().Roots(), &w.engine().KeptRoots()})
    for (GameObject* o : *roots) named += o->Name() == "AdsManager" ? 1 : 0;
  EXPECT_EQ(named, 1);
  EXPECT_EQ(&Manager(w), first);
  EXPECT_EQ(AdsManager::instance.get(), first);
  // 3 s before the reloads and three times 2 s after them make 9 s.
  EXPECT_NEAR(Manager(w).elapsedTime, 9, 3 * kFrame) << "the clock ran through the loads";
  EXPECT_EQ(w.Ads("sdk", "initialize").size(), 1u);
  EXPECT_EQ(w.Ads("banner", "create").size(), 1u);
  EXPECT_EQ(w.LogCount("0rfesss"), 1);
  // One subscriber for each event shows that the managers arriving with later scenes did not
  // subscribe as well.
  EXPECT_EQ(w.network().Interstitials().loaded.Count(), 1);
  EXPECT_EQ(w.network().RewardedAds().loaded.Count(), 1);
  EXPECT_EQ(w.network().Banners().revenuePaid.Count(), 1);
  EXPECT_TRUE(w.network().State().bannerShown);
}

// Calls checkads on a banner that already exists. The call may repeat the creation request, but
// must not add a second revenue subscriber.
TEST(AdsBannerTest, CheckadsShowsAgainWithoutForwardingRevenueTwice) {
  AdsWorld w;
  w.Load();
  w.RunSeconds(3);
  StageBanner& banner = *AdsObject(w).GetComponent<StageBanner>();
  EXPECT_EQ(banner.check, 1);
  banner.checkads();
  EXPECT_EQ(banner.check, 0);
  // The repeated create is still recorded, but the network marks it as ignored, so the existing
  // banner stays in use.
  EXPECT_EQ(w.Ads("banner", "create").back()["ignored"], "already created");
  w.RunSeconds(31);  // one refresh
  size_t paid = w.Ads("banner", "revenue_paid").size();
  // One log line for each payment: a second subscription would log the payments after checkads
  // twice.
  EXPECT_EQ(static_cast<size_t>(w.LogCount("Banner ad revenue paid")), paid);
  EXPECT_EQ(w.network().Banners().revenuePaid.Count(), 1);
}

// The build's settings never reach the trace, the debug log or the progress store, even
// through a whole session of every format and an inspection of the ad manager.
TEST(AdsSettingsTest, CredentialsStayOutOfTheTraceTheLogAndTheStore) {
  AdsWorld w;
  w.Load();
  ASSERT_TRUE(w.RunUntilReady(AdFormat::Rewarded));
  Inste(w).ShowAd();
  w.RunSeconds(7);
  Reward(w).ShowReward(4);
  w.RunSeconds(40);
  const AdSettings& s = Settings(w);
  // Everything is joined into one string, so a single search for each secret covers the records,
  // the store entries and the component dump.
  std::string trace;
  for (const json& r : w.Trace()) trace += r.dump() + "\n";
  for (const auto& e : w.store().All()) trace += e.key + "=" + e.stringValue + "\n";
  trace += DescribeComponents(AdsObject(w)).dump();
  for (const std::string& secret : {s.sdkKey, s.interstitialAdUnitId, s.rewardedAdUnitId,
                                    s.bannerAdUnitId, s.attributionAppToken})
    EXPECT_EQ(trace.find(secret), std::string::npos);
  // Keeps the test from passing on an idle session, where the searches would find nothing for want
  // of activity. Start-up alone accounts for two attribution records, the callback parameter and
  // the start.
  EXPECT_GT(w.Records("attribution").size(), 3u) << "the session did report revenue";
}

}  // namespace
}  // namespace wob
