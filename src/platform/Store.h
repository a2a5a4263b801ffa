#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace wob {

// A store that cannot be opened, created, read or written.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct StoreEntry {
  std::string key;
  bool isString = false;
  int intValue = 0;
  std::string stringValue;
};

// Player progress: a flat map from keys to 32-bit ints or strings, kept in an SQLite file.
// Every write is committed and synced before it returns, so it survives a crash.
// A Store is used from one thread at a time; several processes may open the same file.
class Store {
 public:
  // Opens or creates the store at `path`, a file name (never read as an SQLite URI). A file
  // there that SQLite finds corrupt or not a database at all is moved aside to
  // `<path>.corrupt-<N>` (never deleted) and a fresh store is created that holds every entry
  // that still read cleanly; `warn` (default: stderr) is told, with the keys that were lost.
  // `warn` also hears of a string read that is not UTF-8. Anything else that stops the store from
  // opening (no permission, a read-only file, a directory, no file descriptors left, another
  // application's database, a store of another shape) throws StoreError naming the path and
  // the cause, and nothing on disk is changed.
  static std::unique_ptr<Store> Open(const std::string& path,
                                     std::function<void(const std::string&)> warn = nullptr);
  // Opens the store for reading only: nothing on disk is created, moved or changed, so it works
  // on a read-only file. A missing or empty file reads as an empty store; writes throw.
  static std::unique_ptr<Store> OpenForReading(const std::string& path);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Reads give `def` when the key is absent or holds the other kind (or a string that is not
  // UTF-8, written from outside); they throw StoreError only when the file cannot be read.
  int GetInt(const std::string& key, int def = 0) const;
  std::string GetString(const std::string& key, const std::string& def = "") const;
  std::optional<StoreEntry> Find(const std::string& key) const;
  // Sorted by key, byte order.
  std::vector<StoreEntry> All() const;

  // Writes replace the key whatever kind it held. Throw StoreError if the write did not land.
  // Keys and strings must be UTF-8; anything else is refused with StoreError.
  void SetInt(const std::string& key, int value);
  void SetString(const std::string& key, const std::string& value);
  // Adds `delta` to the int at `key` (`def` when absent) in one commit that no other process
  // can split, clamped to lo..hi without overflow, and gives the new value.
  int Add(const std::string& key, int delta, int lo = INT_MIN, int hi = INT_MAX, int def = 0);

  // What to hand SQLite for the file `path` so that it is a file name, never a URI or the
  // in-memory database: a relative path that SQLite would read as one ("file:...", ":memory:")
  // gets "./" before it.
  static std::string SqliteFileName(const std::string& path);

  // Renames the broken SQLite file at `path`, with its journal files, to the first free
  // `<path>.corrupt-<N>` and gives that name; throws StoreError naming both when it cannot.
  static std::string MoveAside(const std::string& path, const std::string& reason);

  // Runs `writes` as one commit: the keys it sets land together or not at all, whatever stops
  // the process on the way. Reads inside see the writes made so far. Nested calls join the
  // outermost one. If `writes` throws, nothing of it lands and the exception goes on.
  void Atomically(const std::function<void()>& writes);

  // Runs after each commit (a single write, or the whole of an Atomically). Where the file system
  // needs a step of its own to keep a file (the browser's, which copies files into its database),
  // that step hangs here.
  void SetCommitHook(std::function<void()> hook) { commitHook_ = std::move(hook); }

 private:
  Store(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}
  static std::unique_ptr<Store> Finish(const std::string& path, sqlite3* db, bool empty);
  void Prepare();
  // Steps the lookup for `key`; true with the row ready to read, false when absent.
  bool Lookup(const std::string& key) const;
  void Write(const std::string& key, const int* intValue, const std::string* stringValue);
  [[noreturn]] void Fail(const std::string& what) const;

  std::string path_;
  sqlite3* db_ = nullptr;
  int depth_ = 0;  // Atomically calls under way; the outermost one commits
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* all_ = nullptr;
  std::function<void()> commitHook_;
  std::function<void(const std::string&)> warn_;
  mutable std::set<std::string> warnedKeys_;
};

}  // namespace wob
