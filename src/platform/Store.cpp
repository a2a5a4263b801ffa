// The store file is plain SQLite with one table (inspect it with `sqlite3 FILE`):
//
//   CREATE TABLE progress(
//     key   TEXT PRIMARY KEY NOT NULL,
//     kind  TEXT NOT NULL CHECK(kind IN ('int', 'string')),
//     value NOT NULL   -- INTEGER within 32 bits when kind = 'int', TEXT when kind = 'string'
//   ) WITHOUT ROWID;
//
// A CHECK ties value's type to kind, so a hand edit cannot leave a row the game misreads.
// PRAGMA application_id marks the file as ours and PRAGMA user_version is the schema version.
#include "platform/Store.h"

#include <sqlite3.h>

#include <filesystem>
#include <iostream>

namespace wob {
namespace {

namespace fs = std::filesystem;

constexpr int kApplicationId = 0x576f6231;  // "Wob1"
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kCreateTable = R"(CREATE TABLE IF NOT EXISTS progress(
  key TEXT PRIMARY KEY NOT NULL,
  kind TEXT NOT NULL CHECK(kind IN ('int', 'string')),
  value NOT NULL CHECK((kind = 'int' AND typeof(value) = 'integer'
                        AND value BETWEEN -2147483648 AND 2147483647)
                       OR (kind = 'string' AND typeof(value) = 'text'))
) WITHOUT ROWID)";

// Raised while opening when the file itself is unusable; only then is it moved aside.
struct BadFile {
  std::string reason;
};

// A lock, an I/O hiccup or low memory may pass and say nothing about the file, so those never
// get a player's progress moved out of the way.
bool IsBadFile(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_CANTOPEN:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void Raise(int rc, const std::string& message, const std::string& path) {
  if (IsBadFile(rc)) throw BadFile{message};
  throw StoreError("store '" + path + "': " + message);
}

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

template <typename RowFn>
void Query(sqlite3* db, const std::string& path, const char* sql, RowFn row) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  const std::string message = rc == SQLITE_OK ? "" : sqlite3_errmsg(db);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_OK) Raise(rc, message, path);
}

void Exec(sqlite3* db, const std::string& path, const std::string& sql) {
  Query(db, path, sql.c_str(), [](sqlite3_stmt*) {});
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  if (!text) return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

DbPtr OpenDb(const std::string& path, int flags) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) Raise(rc, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc), path);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  return db;
}

enum class Contents { kOurs, kEmpty };

// Reads only: a file that turns out foreign must leave exactly as it came.
Contents Inspect(sqlite3* db, const std::string& path) {
  int applicationId = 0, version = 0, objects = 0;
  Query(db, path, "PRAGMA application_id",
        [&](sqlite3_stmt* s) { applicationId = sqlite3_column_int(s, 0); });
  Query(db, path, "PRAGMA user_version",
        [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); });
  Query(db, path, "SELECT count(*) FROM sqlite_master",
        [&](sqlite3_stmt* s) { objects = sqlite3_column_int(s, 0); });
  // A zero-length file or a database with nothing in it holds nothing to lose.
  if (applicationId == 0 && version == 0 && objects == 0) return Contents::kEmpty;
  if (applicationId != kApplicationId) throw BadFile{"an SQLite database of another application"};
  if (version != kSchemaVersion) {
    throw BadFile{"store schema version " + std::to_string(version) + ", expected " +
                  std::to_string(kSchemaVersion)};
  }
  std::vector<std::string> columns;
  Query(db, path, "PRAGMA table_info(progress)",
        [&](sqlite3_stmt* s) { columns.push_back(ColumnText(s, 1)); });
  if (columns != std::vector<std::string>{"key", "kind", "value"}) {
    throw BadFile{"no progress table of the expected shape"};
  }
  std::vector<std::string> problems;
  Query(db, path, "PRAGMA integrity_check",
        [&](sqlite3_stmt* s) { problems.push_back(ColumnText(s, 0)); });
  if (problems != std::vector<std::string>{"ok"}) {
    throw BadFile{"integrity check failed: " + (problems.empty() ? "" : problems.front())};
  }
  return Contents::kOurs;
}

void Configure(sqlite3* db, const std::string& path) {
  Exec(db, path, "PRAGMA journal_mode = WAL");
  // FULL syncs the WAL on every commit: a write that returned survives power loss.
  Exec(db, path, "PRAGMA synchronous = FULL");
  // Apple's fsync stops at the drive cache; elsewhere this is a no-op.
  Exec(db, path, "PRAGMA fullfsync = ON");
}

void CreateSchema(sqlite3* db, const std::string& path) {
  Exec(db, path, "BEGIN IMMEDIATE");
  try {
    Exec(db, path, kCreateTable);
    Exec(db, path, "PRAGMA application_id = " + std::to_string(kApplicationId));
    Exec(db, path, "PRAGMA user_version = " + std::to_string(kSchemaVersion));
    Exec(db, path, "COMMIT");
  } catch (...) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

bool Exists(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  // An error other than "not there" (say, no permission) counts as present: never overwrite.
  return status.type() != fs::file_type::not_found;
}

constexpr const char* kSiblings[] = {"-wal", "-shm", "-journal"};

// Renames `path` and its journal files to the first free `<path>.corrupt-<N>`.
std::string MoveAside(const std::string& path, const std::string& reason) {
  for (int n = 1;; ++n) {
    const std::string target = path + ".corrupt-" + std::to_string(n);
    bool taken = Exists(target);
    for (const char* suffix : kSiblings) taken = taken || Exists(target + suffix);
    if (taken) continue;

    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
      throw StoreError("store '" + path + "' is unreadable (" + reason +
                       ") and cannot be moved aside to '" + target + "': " + ec.message());
    }
    // A stale WAL left behind would be replayed into the fresh store.
    for (const char* suffix : kSiblings) {
      if (!Exists(path + suffix)) continue;
      fs::rename(path + suffix, target + suffix, ec);
      if (ec) {
        throw StoreError("store '" + path + "' was moved to '" + target + "' but its '" + suffix +
                         "' file cannot follow: " + ec.message());
      }
    }
    return target;
  }
}

// Resets a cached statement on every way out: a statement left mid-step keeps a read
// transaction open, which pins a stale snapshot and stops WAL checkpoints.
struct ResetOnExit {
  sqlite3_stmt* stmt;
  ~ResetOnExit() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

}  // namespace

std::unique_ptr<Store> Store::Open(const std::string& path,
                                   std::function<void(const std::string&)> warn) {
  if (path.empty()) throw StoreError("store path is empty");
  if (!warn) warn = [](const std::string& message) { std::cerr << message << '\n'; };

  const auto finish = [&path](DbPtr db, Contents contents) {
    Configure(db.get(), path);
    if (contents == Contents::kEmpty) CreateSchema(db.get(), path);
    std::unique_ptr<Store> store(new Store(path, db.release()));
    store->Prepare();
    return store;
  };

  if (Exists(path)) {
    std::string reason;
    try {
      DbPtr db = OpenDb(path, SQLITE_OPEN_READWRITE);
      // Until the file is known to be ours, closing must not fold its WAL into it.
      sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      const Contents contents = Inspect(db.get(), path);
      sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
      return finish(std::move(db), contents);
    } catch (const BadFile& bad) {
      reason = bad.reason;
    }
    const std::string moved = MoveAside(path, reason);
    warn("store '" + path + "' is unreadable (" + reason + "); moved it to '" + moved +
         "' and started a fresh store");
  }

  try {
    DbPtr db = OpenDb(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const Contents contents = Inspect(db.get(), path);
    return finish(std::move(db), contents);
  } catch (const BadFile& bad) {
    throw StoreError("cannot create a store at '" + path + "': " + bad.reason);
  }
}

void Store::Prepare() {
  const auto prepare = [this](const char* sql, sqlite3_stmt** stmt) {
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) {
      Fail("cannot prepare a statement");
    }
  };
  prepare("SELECT kind = 'string', value FROM progress WHERE key = ?1", &select_);
  prepare("INSERT OR REPLACE INTO progress(key, kind, value) VALUES(?1, ?2, ?3)", &upsert_);
  prepare("SELECT key, kind = 'string', value FROM progress ORDER BY key", &all_);
}

Store::~Store() {
  sqlite3_finalize(select_);
  sqlite3_finalize(upsert_);
  sqlite3_finalize(all_);
  sqlite3_close_v2(db_);
}

void Store::Fail(const std::string& what) const {
  throw StoreError("store '" + path_ + "': " + what + ": " + sqlite3_errmsg(db_));
}

bool Store::Lookup(const std::string& key) const {
  if (sqlite3_bind_text64(select_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) !=
      SQLITE_OK) {
    Fail("cannot look up '" + key + "'");
  }
  const int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) Fail("cannot read '" + key + "'");
  return false;
}

int Store::GetInt(const std::string& key, int def) const {
  ResetOnExit reset{select_};
  if (!Lookup(key) || sqlite3_column_int(select_, 0) != 0) return def;
  return sqlite3_column_int(select_, 1);
}

std::string Store::GetString(const std::string& key, const std::string& def) const {
  ResetOnExit reset{select_};
  if (!Lookup(key) || sqlite3_column_int(select_, 0) == 0) return def;
  return ColumnText(select_, 1);
}

std::optional<StoreEntry> Store::Find(const std::string& key) const {
  ResetOnExit reset{select_};
  if (!Lookup(key)) return std::nullopt;
  StoreEntry entry{key, sqlite3_column_int(select_, 0) != 0, 0, {}};
  if (entry.isString) {
    entry.stringValue = ColumnText(select_, 1);
  } else {
    entry.intValue = sqlite3_column_int(select_, 1);
  }
  return entry;
}

std::vector<StoreEntry> Store::All() const {
  ResetOnExit reset{all_};
  std::vector<StoreEntry> entries;
  int rc;
  while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
    StoreEntry& entry = entries.emplace_back();
    entry.key = ColumnText(all_, 0);
    entry.isString = sqlite3_column_int(all_, 1) != 0;
    if (entry.isString) {
      entry.stringValue = ColumnText(all_, 2);
    } else {
      entry.intValue = sqlite3_column_int(all_, 2);
    }
  }
  if (rc != SQLITE_DONE) Fail("cannot list keys");
  return entries;
}

void Store::SetInt(const std::string& key, int value) {
  Write(key, &value, nullptr);
}

void Store::SetString(const std::string& key, const std::string& value) {
  Write(key, nullptr, &value);
}

void Store::Write(const std::string& key, const int* intValue, const std::string* stringValue) {
  ResetOnExit reset{upsert_};
  int rc = sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (rc == SQLITE_OK) {
    rc = sqlite3_bind_text(upsert_, 2, intValue ? "int" : "string", -1, SQLITE_STATIC);
  }
  if (rc == SQLITE_OK) {
    rc = intValue ? sqlite3_bind_int(upsert_, 3, *intValue)
                  : sqlite3_bind_text64(upsert_, 3, stringValue->data(), stringValue->size(),
                                        SQLITE_STATIC, SQLITE_UTF8);
  }
  if (rc != SQLITE_OK) Fail("cannot write '" + key + "'");
  // In autocommit mode the step is the commit: DONE means the WAL was written and synced.
  if (sqlite3_step(upsert_) != SQLITE_DONE) Fail("cannot write '" + key + "'");
}

}  // namespace wob
