/*
 * Checks the report built from analytics files and the interval arithmetic for comparing two
 * groups. A fixture writes two small files, one per segment, through LocalSdkDatabase, and its
 * tests pass their paths to RunReport and read back the JSON, the error text, the exit status or
 * the HTML page. The expected figures are hand counts of the calls in the fixture's constructor,
 * so a change there shifts the numbers in several tests. The interval test at the end needs no
 * files and calls the statistics directly.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "TempDir.h"
#include "app/Interval.h"
#include "app/ReportCommand.h"
#include "backends/local/LocalSdkDatabase.h"

namespace wob {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Revenue booked under the first unit is expected as "interstitial" in the report, under the
// second as "banner".
constexpr const char* kInterstitial = "a60a077bbd142880";
constexpr const char* kBanner = "d55911ea2cbd390b";

// One install's analytics file, written by the game's own writer.
class Install {
 public:
  Install(const std::string& path, std::string segment) : db_(path), segment_(std::move(segment)) {}

  void Start(int level) { Add("Stage_Start", {{"User_Segment", segment_}, {"Stage", level}}); }
  void Fail(int level) { Add("Stage_Fail", {{"User_Segment", segment_}, {"Stage", level}}); }
  void Restart(int level) { Add("Stage_Restart", {{"User_Segment", segment_}, {"Stage", level}}); }
  // A clear reports the next level.
  void Clear(int level) { Add("Stage_Clear", {{"User_Segment", segment_}, {"Stage", level + 1}}); }
  // A show at a restart writes two events, so counting both names as shows would count it twice.
  // CanWatch goes in as text, not as a boolean.
  void Interstitial(bool ready, bool restart = false) {
    const std::string can = ready ? "true" : "false";
    Add("Watch_Inste", {{"User_Segment", segment_}, {"CanWatch", can}});
    if (restart) Add("Watch_Inste_Restart", {{"User_Segment", segment_}, {"CanWatch", can}});
  }
  void Reward(bool ready, bool taken) {
    Add("Watch_Reward", {{"User_Segment", segment_}, {"CanWatch", ready ? "true" : "false"}});
    if (taken) Add("Get_Skin_ByReward", {{"User_Segment", segment_}, {"CanWatch", "true"}});
  }
  // Unlike the events, this record is given no segment, so the split of revenue by segment has to
  // come from the events in the same file.
  void Revenue(const std::string& unit, double amount) {
    db_.AddAdRevenue(step_++, 0, {"local_mediation", amount, "USD", "Local", unit, ""}, "[]");
  }

 private:
  void Add(const std::string& name, std::vector<AnalyticsParameter> params) {
    db_.AddEvent(step_++, 0, name, params);
  }
  LocalSdkDatabase db_;
  std::string segment_;
  // Events and revenue share this counter, so each record of an install gets its own step, in the
  // order of the calls.
  int step_ = 0;
};

class ReportCommandTest : public ::testing::Test {
 protected:
  ReportCommandTest() {
    // Segment A: level 1 cleared at the second start, level 2 restarted and left.
    {
      // The enclosing block destroys the writer, and its database with it, before a test reads the
      // file.
      Install a(dir / "a.sdk.db", "A");
      a.Start(1);
      a.Fail(1);
      a.Start(1);
      a.Clear(1);
      a.Interstitial(true);
      a.Start(2);
      a.Restart(2);
      a.Interstitial(false, true);
      a.Reward(true, true);
      a.Revenue(kInterstitial, 0.01);
      a.Revenue(kBanner, 0.002);
    }
    // Segment B: two clears in a row, an offer turned down.
    {
      Install b(dir / "b.sdk.db", "B");
      b.Start(1);
      b.Clear(1);
      b.Start(2);
      b.Clear(2);
      b.Interstitial(true);
      b.Interstitial(true, true);
      b.Reward(false, false);
      b.Revenue(kInterstitial, 0.03);
    }
  }

  // Gives back the parsed JSON, or a null value when the status is not 0. The error text is
  // dropped, so a test that needs it calls RunReport itself.
  nlohmann::json Json(const std::vector<std::string>& files, int* status = nullptr) {
    std::ostringstream out, err;
    ReportOptions o;
    o.files = files;
    o.json = true;
    const int rc = RunReport(o, out, err);
    if (status) *status = rc;
    return rc == 0 ? nlohmann::json::parse(out.str()) : nlohmann::json();
  }

  TempDir dir{"wob-report"};
};

// Matches on the stage field instead of the array position, and returns null for an absent stage,
// which lets a test check that a level is not reported.
nlohmann::json StageOf(const nlohmann::json& stages, int stage) {
  for (const auto& s : stages) {
    if (s["stage"] == stage) return s;
  }
  return {};
}

TEST_F(ReportCommandTest, CountsTheFunnelPerStageAndAds) {
  const nlohmann::json r = Json({dir / "a.sdk.db", dir / "b.sdk.db"});
  EXPECT_EQ(r["files"], 2);
  EXPECT_EQ(r["installs"], 2);
  struct Case {
    int stage, starts, clears, fails, restarts;
  };
  // Stage 1 has two starts from A and one from B, making 3, and one clear from each, making 2.
  // Those clears were written with Stage 2, so the report has to take one off to book them here.
  for (const Case& c : {Case{1, 3, 2, 1, 0}, Case{2, 2, 1, 0, 1}}) {
    const nlohmann::json s = StageOf(r["stages"], c.stage);
    ASSERT_FALSE(s.is_null()) << c.stage;
    EXPECT_EQ(s["starts"], c.starts) << c.stage;
    EXPECT_EQ(s["clears"], c.clears) << c.stage;
    EXPECT_EQ(s["fails"], c.fails) << c.stage;
    EXPECT_EQ(s["restarts"], c.restarts) << c.stage;
  }
  // No clear reported level 3: the clear of level 2 is counted at level 2.
  EXPECT_TRUE(StageOf(r["stages"], 3).is_null());
  const nlohmann::json& ads = r["ads"];
  EXPECT_EQ(ads["interstitials_shown"], 3);
  EXPECT_EQ(ads["interstitials_not_ready"], 1);
  // Both installs log a Watch_Inste_Restart, but A's has CanWatch false, so one is expected, not
  // two.
  EXPECT_EQ(ads["interstitials_on_restart"], 1);
  // Three shows over three clears would give 1; the expected value leaves out the show at a
  // restart, (3 - 1) / 3.
  EXPECT_DOUBLE_EQ(ads["interstitials_per_clear"].get<double>(), 2.0 / 3);
  EXPECT_EQ(ads["rewarded_offers"], 2);
  EXPECT_EQ(ads["rewarded_shown"], 1);
  EXPECT_EQ(ads["rewarded_taken"], 1);
  EXPECT_NEAR(ads["revenue"]["interstitial"].get<double>(), 0.04, 1e-12);
  EXPECT_NEAR(ads["revenue"]["banner"].get<double>(), 0.002, 1e-12);
  EXPECT_NEAR(ads["revenue"]["total"].get<double>(), 0.042, 1e-12);
}

TEST_F(ReportCommandTest, SplitsBySegmentWithTheirOwnRevenue) {
  const nlohmann::json r = Json({dir / "a.sdk.db", dir / "b.sdk.db"});
  const nlohmann::json& a = r["segments"]["A"];
  const nlohmann::json& b = r["segments"]["B"];
  EXPECT_EQ(a["installs"], 1);
  EXPECT_EQ(b["installs"], 1);
  EXPECT_EQ(StageOf(a["stages"], 1)["starts"], 2);
  EXPECT_EQ(StageOf(b["stages"], 2)["clears"], 1);
  // A earned 0.01 + 0.002 from its two units, B a single 0.03.
  EXPECT_NEAR(a["ads"]["revenue"]["total"].get<double>(), 0.012, 1e-12);
  EXPECT_NEAR(b["ads"]["revenue"]["total"].get<double>(), 0.03, 1e-12);
  ASSERT_TRUE(r["ab"].is_array());
  // The loop skips other measures, so without this flag a missing clear rate would pass unnoticed.
  bool sawClearRate = false;
  for (const auto& d : r["ab"]) {
    if (d["measure"] != "clear rate") continue;
    sawClearRate = true;
    // Clears over starts across the stages: A cleared once in three starts, B twice in two.
    EXPECT_DOUBLE_EQ(d["A"].get<double>(), 1.0 / 3);
    EXPECT_DOUBLE_EQ(d["B"].get<double>(), 1.0);
  }
  EXPECT_TRUE(sawClearRate);
}

TEST_F(ReportCommandTest, NamesAndSkipsFilesItCannotRead) {
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // report runs.
  std::ofstream(dir / "text.sdk.db") << "not a database at all";
  fs::create_directory(dir / "folder.sdk.db");
  sqlite3* foreign = nullptr;
  // A valid SQLite file with an unrelated table, which gets past opening, unlike the plain text
  // above.
  sqlite3_open((dir / "foreign.db").c_str(), &foreign);
  sqlite3_exec(foreign, "CREATE TABLE other(x)", nullptr, nullptr, nullptr);
  sqlite3_close(foreign);
  // A level far out of range must not grow the report.
  {
    LocalSdkDatabase odd(dir / "odd.sdk.db");
    odd.AddEvent(0, 0, "Stage_Start", {{"User_Segment", "A"}, {"Stage", int64_t{2000000000}}});
  }

  std::ostringstream out, err;
  ReportOptions o;
  o.files = {dir / "a.sdk.db",   dir / "text.sdk.db",    dir / "folder.sdk.db",
             dir / "foreign.db", dir / "missing.sdk.db", dir / "odd.sdk.db"};
  o.json = true;
  ASSERT_EQ(RunReport(o, out, err), 0) << err.str();
  const nlohmann::json r = nlohmann::json::parse(out.str());
  // The two files read are a and odd: odd still counts as a file although its single event is
  // ignored.
  EXPECT_EQ(r["files"], 2);
  EXPECT_EQ(r["skipped"].size(), 4u);
  EXPECT_EQ(r["ignored_events"], 1);
  for (const char* name : {"text.sdk.db", "folder.sdk.db", "foreign.db", "missing.sdk.db"})
    EXPECT_NE(err.str().find(name), std::string::npos) << name << "\n" << err.str();

  int status = 0;
  Json({dir / "text.sdk.db"}, &status);
  // Status 1 means files were named but none could be read; 2 means no file was named.
  EXPECT_EQ(status, 1);
  Json({}, &status);
  EXPECT_EQ(status, 2);
}

TEST_F(ReportCommandTest, WritesAPageChromiumOpens) {
  std::ostringstream out, err;
  ReportOptions o;
  o.files = {dir / "a.sdk.db", dir / "b.sdk.db"};
  // The test does not create this directory, so the report has to.
  o.htmlDir = dir / "page";
  ASSERT_EQ(RunReport(o, out, err), 0) << err.str();
  std::ifstream in(dir / "page/report.html");
  std::stringstream html;
  html << in.rdbuf();
  EXPECT_NE(html.str().find("<svg"), std::string::npos);
  EXPECT_EQ(html.str().find("<script"), std::string::npos);
  EXPECT_EQ(html.str().find("src="), std::string::npos);
  // The checks on the written page have already run by here, so a machine without the browser
  // skips just the rendering.
  if (std::system("command -v chromium >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no chromium to open the page";
  const std::string dom = dir / "dom.html";
  // The profile sits in the temporary directory to keep the user's own out of it. Chromium refuses
  // to start as root with its sandbox on, hence the extra flag for uid 0.
  const std::string command =
      std::string(
          "chromium --headless --disable-gpu --no-first-run --disable-background-networking"
          " --disable-component-update --disable-sync --user-data-dir=") +
      (dir / "profile") + (geteuid() == 0 ? " --no-sandbox" : "") + " --dump-dom file://" +
      (dir / "page/report.html") + " > " + dom + " 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream dumped(dom);
  std::stringstream parsed;
  parsed << dumped.rdbuf();
  // The browser's own DOM holds the charts and the table, so the page parsed whole.
  EXPECT_NE(parsed.str().find("<svg"), std::string::npos);
  EXPECT_NE(parsed.str().find("<rect"), std::string::npos);
  EXPECT_NE(parsed.str().find("clear rate"), std::string::npos);
}

TEST(IntervalTest, DifferencesAndTheirIntervals) {
  struct Case {
    int64_t hitsA, totalA, hitsB, totalB;
    double diff, halfWidth;
    bool known, significant;
  };
  // Differences are B minus A, and the variances of the two rates are added: 0.2 * 0.8 / 100 + 0.6
  // * 0.4 / 100 = 0.004 gives a half width near 0.124, so 0.4 is significant. With an empty group
  // the rate counts as 0, and the result is neither known nor significant.
  const Case cases[] = {
      {50, 100, 50, 100, 0.0, 1.959964 * std::sqrt(0.005), true, false},
      {20, 100, 60, 100, 0.4, 1.959964 * std::sqrt(0.16 / 100 + 0.24 / 100), true, true},
      {0, 0, 5, 10, 0.5, 0, false, false},
  };
  for (const Case& c : cases) {
    const Difference d = ProportionDifference("rate", c.hitsA, c.totalA, c.hitsB, c.totalB);
    EXPECT_NEAR(d.diff, c.diff, 1e-12);
    EXPECT_EQ(d.known, c.known);
    EXPECT_EQ(d.Significant(), c.significant);
    if (c.known) {
      EXPECT_NEAR(d.high - d.diff, c.halfWidth, 1e-9);
    }
  }
  RunningStat a, b, merged, left, right;
  for (double x : {1.0, 2.0, 3.0, 4.0}) a.Add(x);
  for (double x : {11.0, 12.0, 13.0, 14.0}) b.Add(x);
  // The means are 2.5 and 12.5. Each sample variance is 5 / 3, squared deviations over n - 1, and
  // is divided by its 4 values before the two are added.
  const Difference m = MeanDifference("mean", a, b);
  EXPECT_NEAR(m.diff, 10, 1e-12);
  EXPECT_NEAR(m.high - m.diff, 1.959964 * std::sqrt(2 * (5.0 / 3) / 4), 1e-9);
  EXPECT_TRUE(m.Significant());
  // Running sums merged from parts equal the sums over the whole.
  for (double x : {1.0, 2.0}) left.Add(x);
  for (double x : {3.0, 4.0}) right.Add(x);
  // The first merge goes into an empty stat, so that case is covered along with joining two filled
  // ones.
  merged.Merge(left);
  merged.Merge(right);
  EXPECT_NEAR(merged.mean, a.mean, 1e-12);
  EXPECT_NEAR(merged.Variance(), a.Variance(), 1e-12);
}

}  // namespace
}  // namespace wob
