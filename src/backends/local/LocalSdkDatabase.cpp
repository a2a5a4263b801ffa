/*
 * Records analytics events, attribution starts and ad revenue in SQLite tables. The constructor
 * runs Open, which creates the tables, adds a row for this run and prepares the INSERT statements
 * that the Add methods reuse; a broken file is moved aside and Open tried once more. Each Add
 * method binds its values, runs them through Finish and, on success, calls Added, which prunes old
 * rows from time to time. Setup errors are thrown, while a failed insert prints a warning, at most
 * once per object.
 */
#include "backends/local/LocalSdkDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <iostream>

#include "platform/Store.h"

namespace wob {

namespace {

// SQLite's own verdict that the file is not a database or is damaged: it is moved aside.
struct BrokenFile {
  std::string reason;
};

// Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff
// is 11, SQLITE_CORRUPT.
bool IsBroken(int rc) {
  return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
}

}  // namespace

LocalSdkDatabase::LocalSdkDatabase(const std::string& path, int maxRows)
    : path_(path), maxRows_(maxRows) {
  try {
    Open();
  } catch (const BrokenFile& broken) {
    Close();
    std::string moved;
    try {
      moved = Store::MoveAside(path, broken.reason);
    } catch (const StoreError& e) {
      throw SdkDatabaseError(std::string("local analytics: ") + e.what());
    }
    std::cerr << "local analytics: " << path << " is unreadable (" << broken.reason
              << "); moved it to " << moved << " and started a fresh one\n";
    try {
      Open();
    } catch (const BrokenFile& again) {
      Close();
      throw SdkDatabaseError("cannot set up the local analytics database " + path + ": " +
                             again.reason);
    }
  }
}

void LocalSdkDatabase::Open() {
  // ":memory:" is how the game asks for tables that are not kept; any other name is a file.
  const std::string file = path_ == ":memory:" ? path_ : Store::SqliteFileName(path_);
  if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails; its message is copied before
    // Close frees it.
    std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    Close();
    throw SdkDatabaseError("cannot open the local analytics database " + path_ + ": " + why);
  }
  try {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    // sqlite3_open reads nothing from the file yet, so one that is not a database usually shows up
    // at this statement, as a BrokenFile.
    Exec("PRAGMA journal_mode=WAL");
    // Losing the last few reports in a power cut is acceptable; a sync per event is not.
    Exec("PRAGMA synchronous=NORMAL");
    // IF NOT EXISTS keeps the rows of earlier runs. event_params.value has no declared type, so
    // integers and text stay as they were bound.
    Exec(
        "CREATE TABLE IF NOT EXISTS runs(run INTEGER PRIMARY KEY,"
        " opened TEXT DEFAULT CURRENT_TIMESTAMP);"
        "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, run INTEGER, step INTEGER,"
        " time REAL, name TEXT, params TEXT);"
        "CREATE TABLE IF NOT EXISTS event_params(event_id INTEGER, position INTEGER, name TEXT,"
        " value, PRIMARY KEY(event_id, position));"
        "CREATE TABLE IF NOT EXISTS attribution_starts(id INTEGER PRIMARY KEY, run INTEGER,"
        " step INTEGER, time REAL, environment TEXT, callback_params TEXT);"
        "CREATE TABLE IF NOT EXISTS attribution_ad_revenue(id INTEGER PRIMARY KEY, run INTEGER,"
        " step INTEGER, time REAL, source TEXT, revenue REAL, currency TEXT, network TEXT,"
        " ad_unit TEXT, placement TEXT, callback_params TEXT);");
    // NULL in an INTEGER PRIMARY KEY takes the largest key plus one: after runs 1 to 7 this one is
    // 8.
    Exec("INSERT INTO runs(run) VALUES(NULL)");
    run_ = static_cast<int>(sqlite3_last_insert_rowid(db_));
    // Preparing looks up the tables, so it has to follow their creation.
    event_ = Prepare("INSERT INTO events(run, step, time, name, params) VALUES(?,?,?,?,?)");
    param_ = Prepare("INSERT INTO event_params(event_id, position, name, value) VALUES(?,?,?,?)");
    start_ = Prepare(
        "INSERT INTO attribution_starts(run, step, time, environment, callback_params)"
        " VALUES(?,?,?,?,?)");
    revenue_ = Prepare(
        "INSERT INTO attribution_ad_revenue(run, step, time, source, revenue, currency, network,"
        " ad_unit, placement, callback_params) VALUES(?,?,?,?,?,?,?,?,?,?)");
    Prune();
  } catch (...) {
    // The destructor does not run when the constructor throws, so the handle and the statements
    // prepared so far are released here.
    Close();
    throw;
  }
}

// Can run twice or after a half-finished Open: SQLite ignores null pointers here, and each pointer
// is nulled once released. Statements go first, because sqlite3_close refuses while one is still
// open.
void LocalSdkDatabase::Close() {
  for (sqlite3_stmt** s : {&event_, &param_, &start_, &revenue_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
  sqlite3_close(db_);
  db_ = nullptr;
}

LocalSdkDatabase::~LocalSdkDatabase() {
  Close();
}

// With maxRows_ 100 and a newest id of 250, ids up to 150 go and 151 to 250 stay. On an empty
// table max is NULL, the comparison is not true and nothing is deleted.
void LocalSdkDatabase::Prune() {
  const std::string keep = std::to_string(maxRows_);
  const std::string sql =
      "DELETE FROM event_params WHERE event_id <= (SELECT max(id) FROM events) - " + keep +
      "; DELETE FROM events WHERE id <= (SELECT max(id) FROM events) - " + keep +
      "; DELETE FROM attribution_starts WHERE id <= (SELECT max(id) FROM attribution_starts) - " +
      keep +
      "; DELETE FROM attribution_ad_revenue WHERE id <= "
      "(SELECT max(id) FROM attribution_ad_revenue) - " +
      keep + "; DELETE FROM runs WHERE run <= (SELECT max(run) FROM runs) - " + keep + ";";
  Exec(sql.c_str());
  sincePrune_ = 0;
}

// The count covers events and attribution rows together. With maxRows_ 100000 a prune comes at
// every 10000th row; below 20 it comes at each one.
void LocalSdkDatabase::Added() {
  // A tenth of the bound between prunes keeps the work per row small and the file bounded.
  if (++sincePrune_ < std::max(1, maxRows_ / 10)) return;
  try {
    Prune();
  } catch (const SdkDatabaseError& e) {
    if (!warned_) std::cerr << e.what() << '\n';
    warned_ = true;
  }
}

void LocalSdkDatabase::Exec(const char* sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string why = error ? error : "unknown error";
    sqlite3_free(error);
    if (IsBroken(rc)) throw BrokenFile{why};
    throw SdkDatabaseError("cannot set up the local analytics database " + path_ + ": " + why);
  }
}

sqlite3_stmt* LocalSdkDatabase::Prepare(const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    if (IsBroken(rc)) throw BrokenFile{sqlite3_errmsg(db_)};
    throw SdkDatabaseError("cannot set up the local analytics database " + path_ + ": " +
                           sqlite3_errmsg(db_));
  }
  return stmt;
}

void LocalSdkDatabase::Report(const char* what) {
  // The flag is shared with Added, so a prune warning silences later ones from here too.
  if (warned_) return;
  warned_ = true;
  std::cerr << "local analytics: could not record " << what << " in " << path_ << ": "
            << sqlite3_errmsg(db_) << " (further failures are not reported)\n";
}

// Runs a bound INSERT and readies it for its next use. Report comes before the reset because it
// reads the connection's latest error message. The reset is needed after a failure as well: SQLite
// rejects new bindings on a statement that was stepped and not reset.
bool LocalSdkDatabase::Finish(sqlite3_stmt* stmt, const char* what) {
  bool ok = sqlite3_step(stmt) == SQLITE_DONE;
  if (!ok) Report(what);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return ok;
}

void LocalSdkDatabase::AddEvent(int step, double time, const std::string& name,
                                const std::vector<AnalyticsParameter>& parameters) {
  std::string params = EventRecord(name, parameters)["params"].dump();
  // One transaction per event: its parameter rows land with it or not at all.
  if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Report("an event");
    return;
  }
  sqlite3_bind_int(event_, 1, run_);
  sqlite3_bind_int(event_, 2, step);
  sqlite3_bind_double(event_, 3, time);
  sqlite3_bind_text(event_, 4, name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(event_, 5, params.c_str(), -1, SQLITE_TRANSIENT);
  if (!Finish(event_, "an event")) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return;
  }
  // Taken before the parameter rows go in, since their inserts change the last rowid too.
  sqlite3_int64 id = sqlite3_last_insert_rowid(db_);
  for (size_t i = 0; i < parameters.size(); ++i) {
    const AnalyticsParameter& p = parameters[i];
    sqlite3_bind_int64(param_, 1, id);
    sqlite3_bind_int(param_, 2, static_cast<int>(i));
    sqlite3_bind_text(param_, 3, p.name.c_str(), -1, SQLITE_TRANSIENT);
    if (const auto* s = std::get_if<std::string>(&p.value))
      sqlite3_bind_text(param_, 4, s->c_str(), -1, SQLITE_TRANSIENT);
    else
      sqlite3_bind_int64(param_, 4, std::get<int64_t>(p.value));
    if (!Finish(param_, "an event parameter")) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return;
    }
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    // A commit that failed (a full disk, a lock held past the timeout) recorded nothing.
    Report("an event");
    // A failed commit can leave the transaction open, and the next BEGIN would then fail.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return;
  }
  Added();
}

void LocalSdkDatabase::AddAttributionStart(int step, double time, const std::string& environment,
                                           const std::string& callbackParams) {
  // No BEGIN is needed, as a single INSERT is its own transaction. Parameter numbers start at 1
  // and follow the column list prepared in Open.
  sqlite3_bind_int(start_, 1, run_);
  sqlite3_bind_int(start_, 2, step);
  sqlite3_bind_double(start_, 3, time);
  sqlite3_bind_text(start_, 4, environment.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(start_, 5, callbackParams.c_str(), -1, SQLITE_TRANSIENT);
  if (Finish(start_, "an attribution start")) Added();
}

// The ten binds follow the column order of revenue_ in Open; a placeholder added there without a
// bind here would store NULL.
void LocalSdkDatabase::AddAdRevenue(int step, double time, const AdRevenueRecord& r,
                                    const std::string& callbackParams) {
  sqlite3_bind_int(revenue_, 1, run_);
  sqlite3_bind_int(revenue_, 2, step);
  sqlite3_bind_double(revenue_, 3, time);
  sqlite3_bind_text(revenue_, 4, r.source.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_double(revenue_, 5, r.revenue);
  sqlite3_bind_text(revenue_, 6, r.currency.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(revenue_, 7, r.network.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(revenue_, 8, r.adUnit.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(revenue_, 9, r.placement.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(revenue_, 10, callbackParams.c_str(), -1, SQLITE_TRANSIENT);
  if (Finish(revenue_, "an ad revenue record")) Added();
}

}  // namespace wob
