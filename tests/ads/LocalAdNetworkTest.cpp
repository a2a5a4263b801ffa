/*
 * Steps an engine frame by frame around a LocalAdNetwork and checks which events it raises, in
 * what order and when. The fixture's handlers turn SDK callbacks into strings such as
 * "interstitial:loaded" in one shared list, with the engine time of each beside it. A test builds
 * the pair with Make, usually passes the start-up delay with Initialise, makes requests and lets
 * Run advance time. Results are read from the lists, from State() and from the engine's captured
 * trace.
 */
#include "backends/local/LocalAdNetwork.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdsWorld.h"
#include "platform/Engine.h"

namespace wob {
namespace {

using adstest::kFrame;

// Accepted as a key of the right form. The refusal test keeps the length at 86 and only puts an
// underscore at the end, so length alone does not decide.
const std::string kKey(86, 'k');
const std::string kInter = "00000000000000a1";
const std::string kReward = "00000000000000b2";
const std::string kBanner = "00000000000000c3";

// A test network driven through the SDK interface alone, with every event it raises noted.
class LocalAdNetworkTest : public ::testing::Test {
 protected:
  // May be called again within a test: each call gives a fresh engine, trace and network and empty
  // lists, so what Count() and Ads() find starts over.
  void Make(LocalAdNetworkOptions options = {}) {
    events.clear();
    times.clear();
    revenue.clear();
    engine = std::make_unique<Engine>(WOB_FIXTURES "/ads", nullptr);
    engine->SetLogToStderr(false);
    engine->GetTrace().SetCapture(true);
    net = std::make_unique<LocalAdNetwork>(
        *engine, options,
        std::map<std::string, AdFormat>{{kInter, AdFormat::Interstitial},
                                        {kReward, AdFormat::Rewarded},
                                        {kBanner, AdFormat::Banner}});
    Listen("interstitial", net->Interstitials());
    Listen("rewarded", net->RewardedAds());
    net->RewardedAds().receivedReward.Subscribe(
        owner, [this](const AdInfo&, const AdReward&) { Note("rewarded:reward"); });
    BannerAdEvents& b = net->Banners();
    b.loaded.Subscribe(owner, [this](const AdInfo&) { Note("banner:loaded"); });
    b.loadFailed.Subscribe(owner, [this](const std::string&, const AdError& e) {
      Note("banner:load_failed:" + std::to_string(e.code));
    });
    b.revenuePaid.Subscribe(owner, [this](const AdInfo& i) {
      Note("banner:revenue");
      revenue.push_back(i);
    });
    b.clicked.Subscribe(owner, [this](const AdInfo&) { Note("banner:clicked"); });
    b.expanded.Subscribe(owner, [this](const AdInfo&) { Note("banner:expanded"); });
    b.collapsed.Subscribe(owner, [this](const AdInfo&) { Note("banner:collapsed"); });
    net->SdkInitialized().Subscribe(owner, [this] { Note("sdk:initialized"); });
  }

  // Puts the format name and any error code into the noted string, so one comparison checks both.
  // The name is captured by copy because the handlers run after this call has returned.
  void Listen(const std::string& f, FullscreenAdEvents& e) {
    e.loaded.Subscribe(owner, [this, f](const AdInfo&) { Note(f + ":loaded"); });
    e.loadFailed.Subscribe(owner, [this, f](const std::string&, const AdError& err) {
      Note(f + ":load_failed:" + std::to_string(err.code));
    });
    e.displayed.Subscribe(owner, [this, f](const AdInfo&) { Note(f + ":displayed"); });
    e.displayFailed.Subscribe(owner, [this, f](const AdInfo&, const AdError& err) {
      Note(f + ":display_failed:" + std::to_string(err.code));
    });
    e.clicked.Subscribe(owner, [this, f](const AdInfo&) { Note(f + ":clicked"); });
    e.hidden.Subscribe(owner, [this, f](const AdInfo&) { Note(f + ":hidden"); });
    e.revenuePaid.Subscribe(owner, [this, f](const AdInfo& i) {
      Note(f + ":revenue");
      revenue.push_back(i);
    });
  }

  // Keeps events and times index for index. A test that clears events alone must not use TimeOf or
  // times afterwards, as the entries no longer line up.
  void Note(const std::string& what) {
    events.push_back(what);
    times.push_back(engine->GetTime().Now());
  }
  // Turns seconds into whole frames at 60 to the second; adding 0.5 rounds to the nearest, so a
  // product just short of a whole number loses no frame. Run(1.4) makes 84 frames and Run(0.1)
  // makes 6.
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine->RunFrame(kFrame);
  }
  // Allows two seconds for start-up, so an initDelay set in Make has to be shorter. The lists are
  // emptied at the end to keep "sdk:initialized" out of later whole-list comparisons. A failed
  // ASSERT leaves only this helper, not the calling test.
  void Initialise() {
    net->SetSdkKey(kKey);
    net->InitializeSdk();
    Run(2);
    ASSERT_TRUE(net->Initialized());
    events.clear();
    times.clear();
  }
  int Count(const std::string& what) const {
    return static_cast<int>(std::count(events.begin(), events.end(), what));
  }
  // Finds the first occurrence only. The -1 for a missing event lies well before any time reached
  // after Initialise, so a check against an expected moment fails.
  double TimeOf(const std::string& what) const {
    for (size_t i = 0; i < events.size(); ++i)
      if (events[i] == what) return times[i];
    return -1;
  }
  std::vector<nlohmann::json> Ads(const std::string& op) const {
    std::vector<nlohmann::json> out;
    for (const auto& r : engine->GetTrace().Captured())
      if (r["kind"] == "ad" && r["op"] == op) out.push_back(r);
    return out;
  }

  struct Owner : Object {};
  Owner owner;
  // Declared before net, so that destruction in reverse order drops the network before the engine
  // it was built on.
  std::unique_ptr<Engine> engine;
  std::unique_ptr<LocalAdNetwork> net;
  std::vector<std::string> events;
  std::vector<double> times;
  std::vector<AdInfo> revenue;
};

TEST_F(LocalAdNetworkTest, InitialisesOnceAfterItsDelayAndOnlyWithAKeyOfTheRightForm) {
  LocalAdNetworkOptions o;
  o.initDelay = 1.5f;
  Make(o);
  net->SetSdkKey(kKey);
  net->InitializeSdk();
  net->InitializeSdk();
  EXPECT_TRUE(events.empty()) << "no event inside the request";
  // 84 frames end at 1.4 s, short of the 1.5 s delay; the 12 frames of the next run reach 1.6 s.
  Run(1.4);
  EXPECT_EQ(Count("sdk:initialized"), 0);
  Run(0.2);
  EXPECT_EQ(Count("sdk:initialized"), 1);
  Run(5);
  EXPECT_EQ(Count("sdk:initialized"), 1);

  Make(o);
  net->SetSdkKey(kKey.substr(1) + "_");
  net->InitializeSdk();
  Run(5);
  EXPECT_FALSE(net->Initialized());
  EXPECT_EQ(Count("sdk:initialized"), 0);
  EXPECT_EQ(Ads("initialize").back()["error"], "no SDK key of the right form was set");
}

TEST_F(LocalAdNetworkTest, LoadsFailBeforeInitialisationAndForUnitsOfAnotherFormat) {
  Make();
  net->LoadInterstitial(kInter);
  Run(0.1);
  EXPECT_EQ(Count("interstitial:load_failed:-1"), 1);
  Initialise();
  struct Case {
    std::string what;
    std::function<void()> request;
    std::string expected;
  } cases[] = {
      {"unknown unit", [&] { net->LoadInterstitial("ffffffffffffffff"); },
       "interstitial:load_failed:-5001"},
      {"rewarded unit as interstitial", [&] { net->LoadInterstitial(kReward); },
       "interstitial:load_failed:-5001"},
      {"interstitial unit as rewarded", [&] { net->LoadRewardedAd(kInter); },
       "rewarded:load_failed:-5001"},
  };
  for (const Case& c : cases) {
    events.clear();
    c.request();
    Run(2);
    // Comparing the whole list also proves that the two seconds bring no loaded event and nothing
    // on the other format.
    EXPECT_EQ(events, std::vector<std::string>{c.expected}) << c.what;
  }
}

TEST_F(LocalAdNetworkTest, EachFormatLoadsAfterItsOwnLatency) {
  LocalAdNetworkOptions o;
  o.interstitialLatency = 0.5f;
  o.rewardedLatency = 1.0f;
  Make(o);
  Initialise();
  double t0 = engine->GetTime().Now();
  net->LoadInterstitial(kInter);
  net->LoadRewardedAd(kReward);
  EXPECT_FALSE(net->IsInterstitialReady(kInter));
  Run(2);
  // Time moves in whole frames, so a latency may be missed by up to one frame; the small extra
  // covers rounding.
  EXPECT_NEAR(TimeOf("interstitial:loaded") - t0, 0.5, kFrame + 1e-6);
  EXPECT_NEAR(TimeOf("rewarded:loaded") - t0, 1.0, kFrame + 1e-6);
  EXPECT_TRUE(net->IsInterstitialReady(kInter));
  EXPECT_TRUE(net->IsRewardedAdReady(kReward));
}

TEST_F(LocalAdNetworkTest, ALoadWhileLoadingOrReadyIsDroppedWithoutAnEvent) {
  Make();
  Initialise();
  net->LoadInterstitial(kInter);
  net->LoadInterstitial(kInter);
  Run(2);
  net->LoadInterstitial(kInter);
  Run(2);
  EXPECT_EQ(events, std::vector<std::string>{"interstitial:loaded"});
  auto loads = Ads("load");
  // Dropped requests still leave a load record: index 0 is the accepted one, 1 and 2 carry the
  // reason they were ignored.
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[1]["ignored"], "loading");
  EXPECT_EQ(loads[2]["ignored"], "ready");
}

TEST_F(LocalAdNetworkTest, FillModesDecideHowLoadsEnd) {
  // The flaky row accepts a range because its outcome varies from load to load; the other rows
  // must be exact. Being offline wins over FillMode::Fill and has its own error code.
  struct Case {
    FillMode fill;
    bool offline;
    int minFailures, maxFailures;  // of 200 loads
    std::string failure;
  } cases[] = {
      {FillMode::Fill, false, 0, 0, "interstitial:load_failed:204"},
      {FillMode::NoFill, false, 200, 200, "interstitial:load_failed:204"},
      {FillMode::Flaky, false, 70, 130, "interstitial:load_failed:204"},
      {FillMode::Fill, true, 200, 200, "interstitial:load_failed:-1009"},
  };
  for (const Case& c : cases) {
    LocalAdNetworkOptions o;
    o.fill = c.fill;
    o.offline = c.offline;
    Make(o);
    Initialise();
    for (int i = 0; i < 200; ++i) {
      net->LoadInterstitial(kInter);
      Run(1);
      // Use up a filled ad so the next load is not dropped.
      if (net->IsInterstitialReady(kInter)) net->ShowInterstitial(kInter, "", "");
      Run(0.1);
      if (net->State().showing) {
        // The close control needs time to appear, and PressClose before that does nothing; without
        // the wait the ad would stay up and block the next show.
        Run(4);
        net->PressClose();
        Run(0.1);
      }
    }
    int failures = Count(c.failure);
    EXPECT_GE(failures, c.minFailures) << FillModeName(c.fill) << " offline " << c.offline;
    EXPECT_LE(failures, c.maxFailures) << FillModeName(c.fill) << " offline " << c.offline;
    // A dropped load raises neither event, so the sum reaches 200 only if each load ran to an end.
    EXPECT_EQ(failures + Count("interstitial:loaded"), 200);
  }
}

TEST_F(LocalAdNetworkTest, FlakyFillsRepeatForTheSameSeed) {
  // Builds a new network for the seed and writes one character per load: L for filled, F for
  // failed, ? when no event came. Equal strings therefore mean the same outcome at each of the 40
  // positions.
  auto run = [&](uint64_t seed) {
    LocalAdNetworkOptions o;
    o.fill = FillMode::Flaky;
    o.seed = seed;
    Make(o);
    Initialise();
    std::string outcomes;
    for (int i = 0; i < 40; ++i) {
      events.clear();
      net->LoadRewardedAd(kReward);
      Run(1.5);
      outcomes += events.empty() ? '?' : events.back() == "rewarded:loaded" ? 'L' : 'F';
      if (net->IsRewardedAdReady(kReward)) net->ShowRewardedAd(kReward, "", "");
      Run(0.1);
      if (net->State().showing) {
        Run(6);
        net->PressClose();
        Run(0.1);
      }
    }
    return outcomes;
  };
  std::string a = run(7);
  EXPECT_EQ(a, run(7));
  EXPECT_NE(a, run(8));
}

TEST_F(LocalAdNetworkTest, ShowingWithoutAReadyAdFailsToDisplay) {
  Make();
  Initialise();
  net->ShowInterstitial(kInter, "", "");
  // The refusal is not raised inside ShowInterstitial; it comes with the frames that follow.
  EXPECT_TRUE(events.empty());
  Run(0.1);
  EXPECT_EQ(events, std::vector<std::string>{"interstitial:display_failed:-4205"});

  // A second full-screen ad cannot cover the first.
  net->LoadInterstitial(kInter);
  net->LoadRewardedAd(kReward);
  Run(2);
  net->ShowInterstitial(kInter, "", "");
  net->ShowRewardedAd(kReward, "", "");
  Run(0.1);
  EXPECT_EQ(Count("rewarded:display_failed:-23"), 1);
  EXPECT_EQ(Count("interstitial:displayed"), 1);
}

// How the simulated viewer ends each kind of ad: the events after the show, in order.
TEST_F(LocalAdNetworkTest, TheSimulatedViewerClosesAdsByItself) {
  struct Case {
    AdFormat format;
    bool early;
    std::vector<std::string> expected;
    double closedAfter;
  } cases[] = {
      {AdFormat::Interstitial,
       false,
       {"interstitial:displayed", "interstitial:revenue", "interstitial:hidden"},
       5},
      {AdFormat::Rewarded,
       false,
       {"rewarded:displayed", "rewarded:revenue", "rewarded:reward", "rewarded:hidden"},
       5.5},
      {AdFormat::Rewarded,
       true,
       {"rewarded:displayed", "rewarded:revenue", "rewarded:hidden"},
       2.5},
  };
  for (const Case& c : cases) {
    LocalAdNetworkOptions o;
    o.viewerCloses = true;
    // Closing a rewarded ad early costs only the reward: revenue comes right after the display and
    // is noted in both cases.
    o.closeRewardedEarly = c.early;
    Make(o);
    Initialise();
    bool rewarded = c.format == AdFormat::Rewarded;
    rewarded ? net->LoadRewardedAd(kReward) : net->LoadInterstitial(kInter);
    Run(2);
    // Drops the loaded event and keeps both lists aligned, so times.back() belongs to the hidden
    // event.
    events.clear();
    times.clear();
    double t0 = engine->GetTime().Now();
    rewarded ? net->ShowRewardedAd(kReward, "", "") : net->ShowInterstitial(kInter, "", "");
    Run(10);
    EXPECT_EQ(events, c.expected) << FormatName(c.format) << " early " << c.early;
    EXPECT_NEAR(times.back() - t0, c.closedAfter, 2 * kFrame + 1e-6);
    EXPECT_FALSE(net->State().showing);
  }
}

TEST_F(LocalAdNetworkTest, InAWindowTheCloseControlShowsAfterAFewSeconds) {
  LocalAdNetworkOptions o;
  // The steps below follow from this 3: at 1 s about 2 s are left and the control is hidden, at
  // 3.1 s it is visible.
  o.interstitialCloseAfter = 3;
  o.rewardedLength = 5;
  o.rewardedCloseAfter = 1;
  Make(o);
  Initialise();
  net->LoadInterstitial(kInter);
  net->LoadRewardedAd(kReward);
  Run(2);

  net->ShowInterstitial(kInter, "", "");
  Run(1);
  AdScreenState s = net->State();
  EXPECT_TRUE(s.showing);
  EXPECT_EQ(s.format, AdFormat::Interstitial);
  EXPECT_NEAR(s.secondsLeft, 2, 2 * kFrame);
  EXPECT_FALSE(s.closeVisible);
  net->PressClose();  // not there yet: nothing happens
  net->PressAd();
  Run(2.1);
  EXPECT_TRUE(net->State().closeVisible);
  EXPECT_EQ(Count("interstitial:hidden"), 0);
  EXPECT_EQ(Count("interstitial:clicked"), 1);
  Run(30);
  EXPECT_TRUE(net->State().showing) << "in a window only the viewer closes an ad";
  net->PressClose();
  EXPECT_FALSE(net->State().showing);
  Run(0.1);
  EXPECT_EQ(Count("interstitial:hidden"), 1);

  // A rewarded ad closed before its end pays nothing; watched through, it pays once.
  for (bool watchToEnd : {false, true}) {
    events.clear();
    // The first pass uses the rewarded ad loaded at the start, which stayed ready while the
    // interstitial ran. Showing used it up, so the second pass loads another.
    if (!watchToEnd) {
      net->ShowRewardedAd(kReward, "", "");
    } else {
      net->LoadRewardedAd(kReward);
      Run(2);
      net->ShowRewardedAd(kReward, "", "");
    }
    // The ad is 5 s long and can be closed from 1 s on: 2 s is enough to close but not to earn, 6
    // s passes the end.
    Run(watchToEnd ? 6 : 2);
    EXPECT_EQ(net->State().rewardEarned, watchToEnd);
    net->PressClose();
    // After an early close this goes on to 8 s from the show, beyond the ad's 5 s, so a reward
    // still paid at its end would be caught.
    Run(6);
    EXPECT_EQ(Count("rewarded:reward"), watchToEnd ? 1 : 0) << "watched " << watchToEnd;
    EXPECT_EQ(Count("rewarded:hidden"), 1);
  }
}

TEST_F(LocalAdNetworkTest, RevenueComesWithTheAdsInformationButTheTraceKeepsNoUnitIds) {
  Make();
  Initialise();
  net->LoadInterstitial(kInter);
  Run(2);
  net->ShowInterstitial(kInter, "end_of_stage", "");
  Run(0.1);
  ASSERT_EQ(revenue.size(), 1u);
  EXPECT_EQ(revenue[0].adUnitIdentifier, kInter);
  EXPECT_EQ(revenue[0].networkName, LocalAdNetwork::kNetworkName);
  EXPECT_EQ(revenue[0].placement, "end_of_stage");
  EXPECT_GT(revenue[0].revenue, 0);
  EXPECT_LT(revenue[0].revenue, 1);
  auto paid = Ads("revenue_paid");
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0]["format"], "interstitial");
  EXPECT_EQ(paid[0]["network"], LocalAdNetwork::kNetworkName);
  EXPECT_EQ(paid[0]["placement"], "end_of_stage");
  EXPECT_DOUBLE_EQ(paid[0]["revenue"].get<double>(), revenue[0].revenue);
  // Searches each captured record as text, since an id could turn up in any field. kReward and
  // kBanner are included though never requested, because Make hands them to the network.
  for (const auto& r : engine->GetTrace().Captured()) {
    std::string line = r.dump();
    for (const std::string& secret : {kKey, kInter, kReward, kBanner})
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
}

TEST_F(LocalAdNetworkTest, TheBannerLoadsByItselfAndPaysPerImpressionWhileShown) {
  LocalAdNetworkOptions o;
  o.bannerRefresh = 30;
  Make(o);
  net->CreateBanner(kBanner, BannerPosition::BottomCenter);
  EXPECT_EQ(Ads("create").back()["error"], "the SDK is not initialised");
  Initialise();
  net->CreateBanner(kBanner, BannerPosition::BottomCenter);
  net->SetBannerBackgroundColor(kBanner, Color{0, 0, 0, 0});
  Run(1);
  EXPECT_EQ(events, std::vector<std::string>{"banner:loaded"});
  // Loading needs no call of its own, but display does, and no revenue is noted until ShowBanner.
  EXPECT_FALSE(net->State().bannerShown);
  net->ShowBanner(kBanner);
  Run(0.1);
  AdScreenState s = net->State();
  EXPECT_TRUE(s.bannerShown);
  EXPECT_EQ(s.bannerPosition, BannerPosition::BottomCenter);
  EXPECT_EQ(s.bannerBackground, (Color{0, 0, 0, 0}));
  EXPECT_EQ(Count("banner:revenue"), 1);
  net->CreateBanner(kBanner, BannerPosition::TopCenter);
  EXPECT_EQ(Ads("create").back()["ignored"], "already created");
  EXPECT_EQ(net->State().bannerPosition, BannerPosition::BottomCenter);
  // Brings the time since the create to 31.1 s, enough for one 30 s refresh and too short for a
  // second.
  Run(30);
  EXPECT_EQ(Count("banner:loaded"), 2) << "refreshed after 30 s";
  EXPECT_EQ(Count("banner:revenue"), 2);
  net->PressBanner();
  Run(2);
  EXPECT_EQ(Count("banner:clicked"), 1);
  EXPECT_EQ(Count("banner:expanded"), 1);
  EXPECT_EQ(Count("banner:collapsed"), 1);
}

TEST(SdkEventTest, HandlersFallSilentWithTheirOwnerAndRunOncePerSubscription) {
  struct Owner : Object {};
  SdkEvent<int> event;
  int calls = 0;
  auto gone = std::make_unique<Owner>();
  Owner kept;
  event.Subscribe(*gone, [&](int) { calls += 100; });
  event.Subscribe(kept, [&](int v) { calls += v; });
  event.Subscribe(kept, [&](int v) { calls += v; });
  // Destroyed before the raise: had its handler still run, calls would reach 102 instead of 2.
  gone.reset();
  event.Raise(1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(event.Count(), 2);
}

TEST(FillModeTest, ParsesTheThreeModesAndRefusesOthers) {
  for (FillMode m : {FillMode::Fill, FillMode::NoFill, FillMode::Flaky})
    EXPECT_EQ(ParseFillMode(FillModeName(m)), m);
  EXPECT_THROW(ParseFillMode("always"), std::invalid_argument);
}

}  // namespace
}  // namespace wob
