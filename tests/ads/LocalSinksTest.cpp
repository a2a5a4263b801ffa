/*
 * Checks what the analytics and attribution backends leave in two places: the engine's captured
 * trace and the SQLite tables. The fixture gives each test one engine and one database in a
 * temporary folder. A test makes calls on a backend, picks trace records by kind with Records, and
 * reads the tables with Query over a second, read-only connection while the first is still open.
 * The last tests cover opening the database file and installing the whole set from a settings
 * file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ads/AdsWorld.h"
#include "backends/local/LocalAnalytics.h"
#include "backends/local/LocalAttribution.h"
#include "backends/local/LocalSdkDatabase.h"

namespace wob {
namespace {

using adstest::TempDir;

// Rows of a query on the local tables, each column as text ("NULL" for null).
std::vector<std::vector<std::string>> Query(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::vector<std::vector<std::string>> rows;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return rows;
  sqlite3_stmt* st = nullptr;
  // A statement that fails to prepare yields no rows, just as an unopened file does, so a mistake
  // in the SQL shows up as an empty result and not as an error.
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        // SQLite returns a null pointer for SQL NULL, from which a std::string must not be built.
        // The text is copied because the pointer is good only until the next step.
        row.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
      }
      rows.push_back(row);
    }
  }
  // Finalizing must come first, since sqlite3_close refuses while a statement is open; after a
  // failed prepare st is null, which finalize accepts.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

class LocalSinksTest : public ::testing::Test {
 protected:
  LocalSinksTest() : engine(WOB_FIXTURES "/ads", nullptr) {
    engine.SetLogToStderr(false);
    engine.GetTrace().SetCapture(true);
    db = std::make_shared<LocalSdkDatabase>(path);
  }
  std::vector<nlohmann::json> Records(const std::string& kind) {
    std::vector<nlohmann::json> out;
    for (const auto& r : engine.GetTrace().Captured())
      if (r["kind"] == kind) out.push_back(r);
    return out;
  }
  TempDir dir;
  std::string path = dir / "store.sdk.db";
  Engine engine;
  std::shared_ptr<LocalSdkDatabase> db;
};

TEST_F(LocalSinksTest, EventsKeepTheirParameterOrderAndTypesInTheTraceAndTheTable) {
  LocalAnalytics analytics(engine, db);
  analytics.LogEvent("Stage_Clear", {{"User_Segment", std::string("B")},
                                     {"Stage", int64_t{2}},
                                     {"isSkin", int64_t{0}},
                                     {"CanWatch", std::string("true")}});
  analytics.LogEvent("App_Open", {{"isSkin", int64_t{1}}, {"User_Segment", std::string("")}});

  auto events = Records("event");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["name"], "Stage_Clear");
  // Parameters are an array of pairs, since a plain nlohmann::json object would sort its keys and
  // put CanWatch first.
  EXPECT_EQ(events[0]["params"].dump(),
            R"([["User_Segment","B"],["Stage",2],["isSkin",0],["CanWatch","true"]])");

  EXPECT_EQ(
      Query(path, "SELECT name, params FROM events ORDER BY id"),
      (std::vector<std::vector<std::string>>{
          {"Stage_Clear", R"([["User_Segment","B"],["Stage",2],["isSkin",0],["CanWatch","true"]])"},
          {"App_Open", R"([["isSkin",1],["User_Segment",""]])"}}));
  // Query turns each column into text, so typeof is what tells the integer 2 from the string "2".
  EXPECT_EQ(Query(path,
                  "SELECT p.name, typeof(p.value), p.value FROM event_params p JOIN events e"
                  " ON e.id = p.event_id WHERE e.name = 'Stage_Clear' ORDER BY p.position"),
            (std::vector<std::vector<std::string>>{{"User_Segment", "text", "B"},
                                                   {"Stage", "integer", "2"},
                                                   {"isSkin", "integer", "0"},
                                                   {"CanWatch", "text", "true"}}));
}

TEST_F(LocalSinksTest, AttributionRecordsStartsAndRevenueButNeverTheTokenOrTheUnitInTheTrace) {
  LocalAttribution attribution(engine, db);
  AdRevenueRecord record{LocalAttribution::kMediationSource,
                         0.0123,
                         "USD",
                         "Local Test Network",
                         "0123456789abcdef",
                         "menu"};
  attribution.TrackAdRevenue(record);
  // Revenue reported before a start is refused with a trace record and, as the single table row
  // below shows, is not kept for later.
  EXPECT_EQ(Records("attribution").back()["error"], "not started");

  attribution.AddGlobalCallbackParameter("YOUR_USER_ID_KEY", "USER_ID");
  attribution.Start({"BADTOKEN", "production"});
  EXPECT_FALSE(attribution.Started());
  attribution.Start({"abc123def456", "production"});
  EXPECT_TRUE(attribution.Started());
  attribution.TrackAdRevenue(record);

  auto records = Records("attribution");
  // In order: the refused revenue, the callback parameter, the refused start, the accepted start
  // and the accepted revenue.
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[1]["op"], "callback_parameter");
  EXPECT_EQ(records[3]["op"], "start");
  EXPECT_EQ(records[3]["environment"], "production");
  EXPECT_EQ(records[3]["callback_params"].dump(), R"([["YOUR_USER_ID_KEY","USER_ID"]])");
  EXPECT_EQ(records[4]["op"], "ad_revenue");
  EXPECT_EQ(records[4]["source"], LocalAttribution::kMediationSource);
  EXPECT_EQ(records[4]["currency"], "USD");
  EXPECT_EQ(records[4]["network"], "Local Test Network");
  EXPECT_EQ(records[4]["placement"], "menu");
  EXPECT_DOUBLE_EQ(records[4]["revenue"].get<double>(), 0.0123);
  for (const auto& r : records) {
    EXPECT_EQ(r.dump().find("abc123def456"), std::string::npos);
    EXPECT_EQ(r.dump().find("0123456789abcdef"), std::string::npos);
  }

  // The table stands in for the attribution service: it gets the whole record, once.
  EXPECT_EQ(Query(path,
                  "SELECT source, revenue, currency, network, ad_unit, placement, callback_params"
                  " FROM attribution_ad_revenue"),
            (std::vector<std::vector<std::string>>{
                {"local_mediation", "0.0123", "USD", "Local Test Network", "0123456789abcdef",
                 "menu", R"([["YOUR_USER_ID_KEY","USER_ID"]])"}}));
  // One row only: the start refused for its token left none.
  EXPECT_EQ(Query(path, "SELECT environment FROM attribution_starts"),
            (std::vector<std::vector<std::string>>{{"production"}}));
}

TEST_F(LocalSinksTest, EachOpeningIsANewRunInTheSameFile) {
  int first = db->Run();
  // Opens the file while the first connection is still in use; the run number is taken per opening
  // and not per process.
  LocalSdkDatabase again(path);
  EXPECT_EQ(again.Run(), first + 1);
  EXPECT_THROW(LocalSdkDatabase(dir / "no-such-dir/x.db"), SdkDatabaseError);
}

TEST(LocalSdksTest, TablesGoBesideTheStoreAndBadSettingsStopTheStart) {
  // An ending of .db is replaced by .sdk.db; a name without it gets the whole suffix appended.
  EXPECT_EQ(SdkDatabasePathFor("/tmp/x/store.db"), "/tmp/x/store.sdk.db");
  EXPECT_EQ(SdkDatabasePathFor("/tmp/x/progress"), "/tmp/x/progress.sdk.db");

  TempDir dir;
  std::string settings = dir / "ads.json";
  // The temporary stream closes at the end of the statement, so the text is written out before
  // InstallLocalSdks reads it.
  std::ofstream(settings) << R"({"sdkKey": "short"})";
  Engine engine(WOB_FIXTURES "/ads", nullptr);
  LocalSdkOptions o;
  o.settingsFile = settings;
  o.storePath = dir / "store.db";
  EXPECT_THROW(InstallLocalSdks(engine, o), SettingsError);
  // The bad settings stop the install before an ad service is registered, and the same engine then
  // takes the good install below.
  EXPECT_EQ(engine.Service<AdMediationSdk>(), nullptr);

  o.settingsFile = adstest::kSettingsFile;
  LocalSdks sdks = InstallLocalSdks(engine, o);
  EXPECT_EQ(sdks.database->Path(), dir / "store.sdk.db");
  EXPECT_EQ(engine.Service<AdMediationSdk>(), sdks.ads.get());
  EXPECT_EQ(engine.Service<AnalyticsSdk>(), sdks.analytics.get());
}

}  // namespace
}  // namespace wob
