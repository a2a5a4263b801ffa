// The local analytics tables never stop the game: a broken file is moved aside, a file that
// cannot be opened leaves the game reporting to the trace alone, and the tables stay bounded.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ads/AdsWorld.h"
#include "backends/local/LocalSdkDatabase.h"
#include "backends/local/LocalSdks.h"

namespace wob {
namespace {

namespace fs = std::filesystem;
using adstest::TempDir;

// Counts a table's rows over a read-only connection of its own, so the tests check what reached
// the file and not what the code under test believes it wrote. A failed open, prepare or step
// returns -1, which no real count equals. The table name is joined into the SQL because SQLite
// cannot bind identifiers, so pass only fixed names.
int Count(const std::string& path, const std::string& table) {
  sqlite3* db = nullptr;
  int n = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + table).c_str(), -1, &st, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      n = sqlite3_column_int(st, 0);
    // Finalizing a null statement does nothing, so this also suits a failed prepare.
    sqlite3_finalize(st);
  }
  // SQLite usually hands back a handle even when the open fails, so the close stands outside the
  // check.
  sqlite3_close(db);
  return n;
}

TEST(SdkDatabaseTest, ABadFileNeverStopsTheGame) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    bool tables;      // the game gets its tables
    bool movedAside;  // the old file is kept beside them
  };
  const std::vector<Case> cases = {
      {"garbage", [](const std::string& p) { std::ofstream(p) << std::string(5000, 'g'); }, true,
       true},
      {"directory in its place", [](const std::string& p) { fs::create_directory(p); }, false,
       false},
      {"missing folder", [](const std::string&) {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // The case is recognised by its text: reword "missing folder" in the table and its store lands
    // in the existing temp folder instead.
    const std::string store = c.make && std::string(c.what) == "missing folder"
                                  ? dir / "gone/store.db"
                                  : dir / "store.db";
    const std::string path = SdkDatabasePathFor(store);
    // The bad file has to be in place before InstallLocalSdks runs.
    c.make(path);
    Engine engine(WOB_FIXTURES "/ads", nullptr);
    engine.SetLogToStderr(false);
    LocalSdkOptions o;
    o.settingsFile = adstest::kSettingsFile;
    o.storePath = store;
    LocalSdks sdks;
    ASSERT_NO_THROW(sdks = InstallLocalSdks(engine, o));
    ASSERT_NE(engine.Service<AnalyticsSdk>(), nullptr) << "analytics still go to the trace";
    engine.Service<AnalyticsSdk>()->LogEvent("Probe", {});
    EXPECT_EQ(sdks.database != nullptr, c.tables);
    if (c.tables) {
      // The database is still open here, and another connection sees only committed rows, so the
      // event must be committed once LogEvent returns.
      EXPECT_EQ(Count(path, "events"), 1);
    }
    EXPECT_EQ(fs::exists(path + ".corrupt-1"), c.movedAside);
  }
}

TEST(SdkDatabaseTest, TablesKeepOnlyTheNewestRows) {
  TempDir dir;
  const std::string path = dir / "store.sdk.db";
  constexpr int kMax = 20;
  // Each opening adds 50 rows to what the last one left, so the bound is tested across reopenings
  // too.
  for (int opening = 0; opening < 3; ++opening) {
    LocalSdkDatabase db(path, kMax);
    for (int i = 0; i < 50; ++i) {
      db.AddEvent(i, i * 0.02, "E" + std::to_string(i),
                  {{"n", int64_t{i}}, {"s", std::string("x")}});
      db.AddAttributionStart(i, 0, "sandbox", "{}");
      db.AddAdRevenue(i, 0, AdRevenueRecord{}, "{}");
    }
  }
  for (const char* table : {"events", "attribution_starts", "attribution_ad_revenue"}) {
    SCOPED_TRACE(table);
    const int n = Count(path, table);
    EXPECT_GE(n, kMax);
    // Trimming may lag by a tenth: with kMax 20, anything from 20 to 22 rows passes.
    EXPECT_LE(n, kMax + kMax / 10);
  }
  // Each event carries two parameters, so 22 events allow 44 rows; parameters outliving their
  // events would push past that.
  EXPECT_LE(Count(path, "event_params"), 2 * (kMax + kMax / 10));
  // The newest survive.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(
      sqlite3_prepare_v2(db, "SELECT name FROM events ORDER BY id DESC LIMIT 1", -1, &st, nullptr),
      SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "E49");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// A commit that does not land (here the file may not grow) is reported, not counted as recorded,
// and the events after it, once there is room, land on their own.
TEST(SdkDatabaseTest, AnEventWhoseCommitFailsLeavesTheNextOnesWhole) {
  TempDir dir;
  const std::string path = dir / "store.sdk.db";
  // The file size limit and the signal setting belong to the whole process, so a child takes them
  // on.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  const std::string err = dir / "stderr.txt";
  if (pid == 0) {
    if (!freopen(err.c_str(), "w", stderr)) _exit(3);
    {
      LocalSdkDatabase db(path);
      db.AddEvent(0, 0, "Before", {});
      // By default SIGXFSZ kills the process; ignored, the oversized write returns an error
      // instead.
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      // Only the soft limit drops, to 65,536 bytes against a 307,200-byte value; keeping the hard
      // limit lets the old one be restored.
      const rlimit tight{64 * 1024, limit.rlim_max};
      setrlimit(RLIMIT_FSIZE, &tight);
      // Small enough to wait in the page cache until COMMIT writes it out.
      db.AddEvent(1, 0, "Big", {{"s", std::string(300 << 10, 'x')}});
      setrlimit(RLIMIT_FSIZE, &limit);
      db.AddEvent(2, 0, "After", {{"n", int64_t{1}}});
    }
    // Skips destructors, so the child leaves the temp folder to the parent; the inner block has
    // already closed the database.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(
                db, "SELECT group_concat(name, ',') FROM (SELECT name FROM events ORDER BY id)", -1,
                &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "Before,After");
  sqlite3_finalize(st);
  sqlite3_close(db);
  // The one row is After's "n"; a leftover from Big would make it two.
  EXPECT_EQ(Count(path, "event_params"), 1);
  std::ifstream said(err);
  const std::string text((std::istreambuf_iterator<char>(said)), {});
  EXPECT_NE(text.find("could not record an event"), std::string::npos) << text;
}

}  // namespace
}  // namespace wob
