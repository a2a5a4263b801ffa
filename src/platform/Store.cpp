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

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>

#include "platform/Utf8.h"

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

// Raised while opening when SQLite finds the file itself broken; only then is it moved aside.
struct BadFile {
  std::string reason;
};

// Only SQLite's own verdict on the bytes moves a file aside. A lock, an I/O hiccup, low memory,
// a permission or a path that cannot be opened say nothing about the file, and progress moved
// out of the way for them would look lost to the player.
bool IsBadFile(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return true;
    default:
      return false;
  }
}

std::string Describe(sqlite3* db, int rc) {
  std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  // SQLite's own words for an open that failed do not say why; the system's do.
  const int err = db ? sqlite3_system_errno(db) : 0;
  if (err != 0 && (rc & 0xff) != SQLITE_CORRUPT && (rc & 0xff) != SQLITE_NOTADB)
    message += " (" + std::string(std::strerror(err)) + ")";
  return message;
}

[[noreturn]] void Raise(int rc, const std::string& message, const std::string& path) {
  if (IsBadFile(rc)) throw BadFile{message};
  throw StoreError("cannot open store '" + path + "': " + message);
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
  const std::string message = rc == SQLITE_OK ? "" : Describe(db, rc);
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

std::string PlainPath(const std::string& path) {
  return Store::SqliteFileName(path);
}

// `name` is what SQLite opens (a path, or a URI when `flags` say so); `path` names it in errors.
DbPtr OpenDb(const std::string& name, int flags, const std::string& path) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) Raise(rc, Describe(raw, rc), path);
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  return db;
}

DbPtr OpenDb(const std::string& path, int flags) {
  return OpenDb(PlainPath(path), flags, path);
}

// A file URI for a plain path, so that '?', '#' or '%' in a name stay part of it.
std::string UriOf(const std::string& path) {
  static const char* kHex = "0123456789ABCDEF";
  std::string uri = path.starts_with('/') ? "file://" : "file:";
  for (char c : PlainPath(path)) {
    if (c == '%' || c == '?' || c == '#') {
      const auto byte = static_cast<unsigned char>(c);
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 15];
    } else {
      uri += c;
    }
  }
  return uri;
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
  // Sound databases that are not (or no longer) ours are somebody's data: refuse, touch nothing.
  const std::string refused = "cannot open store '" + path + "': ";
  if (applicationId != kApplicationId) {
    throw StoreError(refused + "it is an SQLite database of another application; left as it is");
  }
  if (version != kSchemaVersion) {
    throw StoreError(refused + "store schema version " + std::to_string(version) + ", expected " +
                     std::to_string(kSchemaVersion) + " (made by another version of the game?)");
  }
  std::vector<std::string> columns;
  Query(db, path, "PRAGMA table_info(progress)",
        [&](sqlite3_stmt* s) { columns.push_back(ColumnText(s, 1)); });
  if (columns != std::vector<std::string>{"key", "kind", "value"}) {
    throw StoreError(refused + "it is marked as a store but has no progress table of the " +
                     "expected shape; left as it is");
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

enum class PathKind { kMissing, kFile };

// What is at `path`, or StoreError naming the cause when it is nothing a store can be.
PathKind Look(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  const std::string prefix = "cannot open store '" + path + "': ";
  if (status.type() == fs::file_type::not_found) {
    // A dangling link would have the store created wherever it points.
    if (fs::is_symlink(fs::symlink_status(path, ec))) throw StoreError(prefix + "dangling link");
    return PathKind::kMissing;
  }
  if (ec) throw StoreError(prefix + ec.message());
  if (status.type() == fs::file_type::directory) throw StoreError(prefix + "it is a directory");
  if (status.type() != fs::file_type::regular) throw StoreError(prefix + "not a regular file");
  return PathKind::kFile;
}

// Whether `path` is free to be a move-aside target: false when taken, StoreError when the name
// cannot exist at all (too long, say), which would otherwise keep the search going forever.
bool Free(const std::string& path, const std::string& store) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (status.type() == fs::file_type::not_found) return true;
  if (ec) {
    throw StoreError("store '" + store + "' is unreadable and cannot be moved aside to '" + path +
                     "': " + ec.message());
  }
  return false;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

constexpr const char* kSiblings[] = {"-wal", "-shm", "-journal"};
constexpr int kMaxMovedAside = 1000;

// What still reads of a broken store.
struct Salvage {
  std::vector<StoreEntry> kept;
  std::vector<std::string> lost;  // "key (why)" for rows that read but not cleanly
  bool holes = false;             // some of the file could not be read at all
};

// A key as a message shows it: printable, and short.
std::string Shown(const std::string& key) {
  std::string out;
  for (char c : key.substr(0, 60)) {
    const auto b = static_cast<unsigned char>(c);
    out += b >= 0x20 && b < 0x7f ? std::string(1, c) : "?";
  }
  return key.size() > 60 ? out + "..." : out;
}

// Rows of the store at `copy` as far as they read, in key order or the reverse, so that the rows
// past a damaged page are found from the other end. False when the table cannot be read at all.
bool ReadRows(const std::string& copy, Salvage& out, std::map<std::string, bool>& seen) {
  DbPtr db;
  try {
    db = OpenDb(copy, SQLITE_OPEN_READWRITE);
  } catch (const StoreError&) {
    return false;
  } catch (const BadFile&) {
    return false;
  }
  bool any = false;
  for (const char* sql : {"SELECT key, kind, value FROM progress ORDER BY key",
                          "SELECT key, kind, value FROM progress ORDER BY key DESC"}) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql, -1, &stmt, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt);
      return any;
    }
    any = true;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      StoreEntry e;
      e.key = ColumnText(stmt, 0);
      if (!seen.emplace(e.key, true).second) continue;
      const std::string kind = ColumnText(stmt, 1);
      const int type = sqlite3_column_type(stmt, 2);
      const sqlite3_int64 number = sqlite3_column_int64(stmt, 2);
      std::string why;
      if (!IsUtf8(e.key)) {
        why = "its key is not UTF-8";
      } else if (kind == "int" && type == SQLITE_INTEGER && number >= INT32_MIN &&
                 number <= INT32_MAX) {
        e.intValue = static_cast<int>(number);
      } else if (kind == "string" && type == SQLITE_TEXT) {
        e.isString = true;
        e.stringValue = ColumnText(stmt, 2);
        if (!IsUtf8(e.stringValue)) why = "its text is not UTF-8";
      } else {
        why = kind == "int" ? "not a 32-bit integer" : kind == "string" ? "not text" : "no kind";
      }
      if (why.empty()) {
        out.kept.push_back(std::move(e));
      } else {
        out.lost.push_back(Shown(e.key) + " (" + why + ")");
      }
    }
    sqlite3_finalize(stmt);
    if (rc == SQLITE_DONE) return true;
    out.holes = true;
  }
  return true;
}

// The header of an SQLite file for one page size, as SQLite writes it for a WAL database with
// no reserved bytes; the page count is left 0 so that SQLite takes it from the file's size.
std::string Header(int pageSize) {
  std::string h("SQLite format 3\0", 16);
  h += static_cast<char>(pageSize == 65536 ? 0 : pageSize >> 8);
  h += static_cast<char>(pageSize == 65536 ? 1 : pageSize & 0xff);
  h += std::string{2, 2, 0, 64, 32, 32, 0, 0, 0, 1, 0, 0, 0, 0};
  return h;
}

// Reads what still reads of the broken store at `path` from a copy made in a scratch folder,
// with its WAL, so the file itself stays exactly as it is to be moved aside. A copy SQLite
// refuses as no database is tried again under each likely header.
Salvage SalvageRows(const std::string& path) {
  Salvage out;
  std::string scratch = (fs::temp_directory_path() / "wob-salvage-XXXXXX").string();
  if (!mkdtemp(scratch.data())) {
    out.holes = true;
    return out;
  }
  const std::string copy = scratch + "/store.db";
  std::error_code ec;
  fs::copy_file(path, copy, ec);
  if (!ec && Exists(path + "-wal")) fs::copy_file(path + "-wal", copy + "-wal", ec);
  std::map<std::string, bool> seen;
  if (!ec && !ReadRows(copy, out, seen)) {
    std::string bytes;
    {
      std::ifstream in(copy, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    bool read = false;
    for (int pageSize : {4096, 1024, 2048, 8192, 16384, 32768, 65536, 512}) {
      if (read || bytes.size() < static_cast<size_t>(pageSize)) continue;
      std::string patched = Header(pageSize) + bytes.substr(32);
      std::ofstream(copy, std::ios::binary | std::ios::trunc) << patched;
      read = ReadRows(copy, out, seen);
    }
    out.holes = out.holes || !read;
  }
  if (ec) out.holes = true;
  fs::remove_all(scratch, ec);
  return out;
}

std::string Told(const Salvage& s) {
  std::string text;
  if (!s.kept.empty())
    text += "; kept the " + std::to_string(s.kept.size()) + " entries that still read";
  if (!s.lost.empty()) {
    text += "; lost ";
    for (size_t i = 0; i < s.lost.size() && i < 20; ++i) text += (i ? ", " : "") + s.lost[i];
    if (s.lost.size() > 20) text += " and " + std::to_string(s.lost.size() - 20) + " more";
  }
  if (s.holes)
    text += s.kept.empty() && s.lost.empty() ? "; nothing in it could be read"
                                             : "; entries in its damaged parts are lost";
  return text;
}

}  // namespace

std::string Store::SqliteFileName(const std::string& path) {
  if (path.starts_with("file:") || path.starts_with(':')) return "./" + path;
  return path;
}

std::string Store::MoveAside(const std::string& path, const std::string& reason) {
  for (int n = 1; n <= kMaxMovedAside; ++n) {
    const std::string target = path + ".corrupt-" + std::to_string(n);
    bool free = Free(target, path);
    for (const char* suffix : kSiblings) free = Free(target + suffix, path) && free;
    if (!free) continue;

    // The journal files go first. Stopped half way, the WAL is already safe beside its new
    // name and the file is still in place to be moved at the next start; the other way round
    // a WAL left behind is replayed into the fresh store or lost.
    std::error_code ec;
    for (const char* suffix : kSiblings) {
      if (!Exists(path + suffix)) continue;
      fs::rename(path + suffix, target + suffix, ec);
      if (ec) {
        throw StoreError("store '" + path + "' is unreadable (" + reason + ") and its '" + suffix +
                         "' file cannot be moved aside to '" + target + suffix +
                         "': " + ec.message());
      }
    }
    fs::rename(path, target, ec);
    if (ec) {
      throw StoreError("store '" + path + "' is unreadable (" + reason +
                       ") and cannot be moved aside to '" + target + "': " + ec.message());
    }
    return target;
  }
  throw StoreError("store '" + path + "' is unreadable (" + reason + ") and " +
                   std::to_string(kMaxMovedAside) +
                   " earlier copies are already beside it; clear them out");
}

namespace {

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

std::unique_ptr<Store> Store::Finish(const std::string& path, sqlite3* raw, bool empty) {
  DbPtr db(raw);
  Configure(raw, path);
  if (empty) CreateSchema(raw, path);
  std::unique_ptr<Store> store(new Store(path, db.release()));
  store->Prepare();
  return store;
}

std::unique_ptr<Store> Store::Open(const std::string& path,
                                   std::function<void(const std::string&)> warn) {
  if (path.empty()) throw StoreError("store path is empty");
  if (!warn) warn = [](const std::string& message) { std::cerr << message << '\n'; };

  Salvage salvage;
  if (Look(path) == PathKind::kFile) {
    std::string reason;
    try {
      DbPtr db = OpenDb(path, SQLITE_OPEN_READWRITE);
      // SQLite falls back to reading when it may not write; progress could not be kept then.
      if (sqlite3_db_readonly(db.get(), "main") == 1) {
        throw StoreError("cannot open store '" + path +
                         "': the file is read-only (progress could not be saved)");
      }
      // Until the file is known to be ours, closing must not fold its WAL into it; a WAL that
      // only this opening made is empty and goes again on close.
      const bool hadWal = Exists(path + "-wal");
      sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      Contents contents;
      try {
        contents = Inspect(db.get(), path);
      } catch (const StoreError&) {
        if (!hadWal) sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        throw;
      }
      sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
      std::unique_ptr<Store> store = Finish(path, db.release(), contents == Contents::kEmpty);
      store->warn_ = warn;
      return store;
    } catch (const BadFile& bad) {
      reason = bad.reason;
    }
    salvage = SalvageRows(path);
    const std::string moved = MoveAside(path, reason);
    warn("store '" + path + "' is unreadable (" + reason + "); moved it to '" + moved +
         "' and started a fresh store" + Told(salvage));
  }

  std::unique_ptr<Store> store;
  try {
    DbPtr db = OpenDb(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const Contents contents = Inspect(db.get(), path);
    store = Finish(path, db.release(), contents == Contents::kEmpty);
  } catch (const BadFile& bad) {
    throw StoreError("cannot create a store at '" + path + "': " + bad.reason);
  }
  store->warn_ = warn;
  if (!salvage.kept.empty()) {
    store->Atomically([&] {
      for (const StoreEntry& e : salvage.kept) {
        e.isString ? store->SetString(e.key, e.stringValue) : store->SetInt(e.key, e.intValue);
      }
    });
  }
  return store;
}

std::unique_ptr<Store> Store::OpenForReading(const std::string& path) {
  if (path.empty()) throw StoreError("store path is empty");
  DbPtr db;
  Contents contents = Contents::kEmpty;
  if (Look(path) == PathKind::kFile) {
    try {
      // Without a WAL the file alone is the whole store: read it as immutable, so that not even
      // a WAL index is made beside it (the folder may be read-only). A WAL means a writer may be
      // at work, and the file must be read through it.
      db = Exists(path + "-wal")
               ? OpenDb(path, SQLITE_OPEN_READONLY)
               : OpenDb(UriOf(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, path);
      contents = Inspect(db.get(), path);
    } catch (const BadFile& bad) {
      throw StoreError("store '" + path + "' is unreadable (" + bad.reason + ")");
    }
  }
  if (contents == Contents::kEmpty) {
    // Nothing to read: an empty store in memory answers every read with its default.
    db = OpenDb(":memory:", SQLITE_OPEN_READWRITE, path);
    CreateSchema(db.get(), path);
  }
  Exec(db.get(), path, "PRAGMA query_only = ON");
  std::unique_ptr<Store> store(new Store(path, db.release()));
  store->Prepare();
  return store;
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
  std::string text = ColumnText(select_, 1);
  if (IsUtf8(text)) return text;
  // Written from outside the game (the game writes only UTF-8): read as absent, said once.
  if (warn_ && warnedKeys_.insert(key).second) {
    warn_("store '" + path_ + "': the string of key '" + Shown(key) +
          "' is not UTF-8; it reads as the default");
  }
  return def;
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

int Store::Add(const std::string& key, int delta, int lo, int hi, int def) {
  int value = 0;
  Atomically([&] {
    const int64_t sum = static_cast<int64_t>(GetInt(key, def)) + delta;
    value = static_cast<int>(std::clamp<int64_t>(sum, lo, hi));
    SetInt(key, value);
  });
  return value;
}

void Store::Write(const std::string& key, const int* intValue, const std::string* stringValue) {
  // Every reader (the trace, the analytics tables, `store dump`) takes the text as UTF-8.
  if (!IsUtf8(key)) throw StoreError("store '" + path_ + "': refused a key that is not UTF-8 text");
  if (stringValue && !IsUtf8(*stringValue))
    throw StoreError("store '" + path_ + "': the string for '" + key + "' is not UTF-8 text");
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
  // Outside Atomically the step is the commit: DONE means the WAL was written and synced.
  if (sqlite3_step(upsert_) != SQLITE_DONE) Fail("cannot write '" + key + "'");
  if (depth_ == 0 && commitHook_) commitHook_();
}

void Store::Atomically(const std::function<void()>& writes) {
  if (depth_ > 0) {
    writes();
    return;
  }
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    Fail("cannot start a write");
  depth_ = 1;
  try {
    writes();
  } catch (...) {
    depth_ = 0;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  depth_ = 0;
  // COMMIT is where the writes become durable, all of them at once.
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    const std::string why = sqlite3_errmsg(db_);
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw StoreError("store '" + path_ + "': cannot commit the writes: " + why);
  }
  if (commitHook_) commitHook_();
}

}  // namespace wob
