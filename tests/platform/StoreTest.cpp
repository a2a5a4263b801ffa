/*
 * Exercises a key-value store kept in a SQLite file, from plain reads and writes to crashes, full
 * disks, damage and foreign files. Most tests make a file in a TempDir, open it through Store, and
 * then check it from outside, by opening it again, through a raw SQLite connection or by comparing
 * bytes. Warnings collects what the store reports, which separates a quiet opening from one that
 * had to replace a file. Tests that change process limits or need a sudden death do so in a forked
 * child and judge it by exit status or signal.
 */
#include "ReadOnly.h"
#include "TempDir.h"
#include "platform/Store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

namespace wob {
namespace {

namespace fs = std::filesystem;

using test::TempDir;

// A file that cannot be opened reads as an empty string, the same as an empty file, so callers
// that care check for existence separately.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content. The temporary stream is closed when the statement ends, so the bytes
// are there for the next opening.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file through a connection of its own, as the sqlite3 client would.
void RawExec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // ASSERT leaves just this helper, not the test that called it.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  // SQLite allocates the error text, so its own free function has to release it; with no error the
  // pointer is null, which that function accepts.
  sqlite3_free(error);
  sqlite3_close(db);
}

// Sink() hands out a callback that holds a pointer to this object, so it must outlive the store
// that uses it. The tests declare it before the store for that reason.
struct Warnings {
  std::vector<std::string> messages;
  std::function<void(const std::string&)> Sink() {
    return [this](const std::string& m) { messages.push_back(m); };
  }
};

// What a key should read back as; nullopt means absent.
struct Expected {
  // Tells which of the two values below counts; the other is filler.
  bool isString;
  int intValue;
  std::string stringValue;
};

// Checks a key through all three read calls. Find tells absent from present, and GetInt and
// GetString must agree with it.
void ExpectReads(const Store& store, const std::string& key, const std::optional<Expected>& want) {
  // Both defaults are values that no test row stores, so getting one back can only mean that the
  // key was not read.
  constexpr int kIntDefault = -12345;
  const std::string kStringDefault = "<default>";
  const std::optional<StoreEntry> found = store.Find(key);
  // Has to be an ASSERT, because the code below dereferences the result whenever a value is
  // wanted.
  ASSERT_EQ(found.has_value(), want.has_value());
  if (!want) {
    EXPECT_EQ(store.GetInt(key, kIntDefault), kIntDefault);
    EXPECT_EQ(store.GetString(key, kStringDefault), kStringDefault);
    return;
  }
  EXPECT_EQ(found->key, key);
  EXPECT_EQ(found->isString, want->isString);
  if (want->isString) {
    EXPECT_EQ(found->stringValue, want->stringValue);
    EXPECT_EQ(store.GetString(key, kStringDefault), want->stringValue);
    // Asking for the other kind gives the default. Nothing is converted, so a string of digits
    // would not turn into an int.
    EXPECT_EQ(store.GetInt(key, kIntDefault), kIntDefault);
  } else {
    EXPECT_EQ(found->intValue, want->intValue);
    EXPECT_EQ(store.GetInt(key, kIntDefault), want->intValue);
    EXPECT_EQ(store.GetString(key, kStringDefault), kStringDefault);
  }
}

TEST(StoreTest, ValuesRoundTripAndPersist) {
  struct Write {
    std::string key;
    bool isString;
    int intValue;
    std::string stringValue;
  };
  struct Case {
    const char* name;
    std::vector<Write> writes;
    std::string key;
    std::optional<Expected> want;
  };
  // Holds quotes, a semicolon and an SQL comment mark, so a statement made by pasting text
  // together would break on it. It serves both as a value and as a key.
  const std::string tricky = "Üñï©ødé 🎈 'single' \"double\" ; DROP TABLE progress; --";
  // The explicit length keeps all three bytes; built from the literal alone, the string would end
  // at the NUL and be just "a".
  const std::string withNul("a\0b", 3);
  // The last two rows expect nothing: a key that was never written, and one that differs from the
  // stored key in case alone.
  const std::vector<Case> cases = {
      {"int", {{"level", false, 42, ""}}, "level", Expected{false, 42, ""}},
      {"zero is not the default", {{"z", false, 0, ""}}, "z", Expected{false, 0, ""}},
      {"negative", {{"n", false, -7, ""}}, "n", Expected{false, -7, ""}},
      {"INT_MAX", {{"max", false, INT_MAX, ""}}, "max", Expected{false, INT_MAX, ""}},
      {"INT_MIN", {{"min", false, INT_MIN, ""}}, "min", Expected{false, INT_MIN, ""}},
      {"unicode and quotes", {{"s", true, 0, tricky}}, "s", Expected{true, 0, tricky}},
      {"empty string is not the default", {{"e", true, 0, ""}}, "e", Expected{true, 0, ""}},
      {"embedded NUL", {{"nul", true, 0, withNul}}, "nul", Expected{true, 0, withNul}},
      {"odd key", {{tricky, false, 9, ""}}, tricky, Expected{false, 9, ""}},
      {"empty key", {{"", true, 0, "x"}}, "", Expected{true, 0, "x"}},
      {"int overwrites int",
       {{"k", false, 1, ""}, {"k", false, 2, ""}},
       "k",
       Expected{false, 2, ""}},
      {"string replaces int",
       {{"k", false, 1, ""}, {"k", true, 0, "one"}},
       "k",
       Expected{true, 0, "one"}},
      {"int replaces string",
       {{"k", true, 0, "one"}, {"k", false, 1, ""}},
       "k",
       Expected{false, 1, ""}},
      {"absent", {{"other", false, 1, ""}}, "missing", std::nullopt},
      {"keys are case sensitive", {{"Key", false, 1, ""}}, "key", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "progress.db";
    {
      // The store lives in this inner block, so it is closed before the file is opened a second
      // time below.
      auto store = Store::Open(path);
      for (const Write& w : c.writes) {
        if (w.isString) {
          store->SetString(w.key, w.stringValue);
        } else {
          store->SetInt(w.key, w.intValue);
        }
      }
      // The same expectation is checked twice, here on the live store and later on the reopened
      // one, which separates a bad write from one that was never saved.
      ExpectReads(*store, c.key, c.want);
    }
    Warnings warnings;
    auto reopened = Store::Open(path, warnings.Sink());
    EXPECT_TRUE(warnings.messages.empty());
    ExpectReads(*reopened, c.key, c.want);
    // A replaced key is one entry, not two.
    std::vector<std::string> keys;
    // Counts distinct keys: the row that writes "k" first as an int and then as a string must
    // leave one entry.
    for (const Write& w : c.writes) {
      if (std::find(keys.begin(), keys.end(), w.key) == keys.end()) keys.push_back(w.key);
    }
    EXPECT_EQ(reopened->All().size(), keys.size());
  }
}

// Writes the keys out of order and replaces one with a different kind, so the result depends on
// neither insertion order nor the first kind stored.
TEST(StoreTest, AllListsEveryEntrySortedByBytes) {
  TempDir dir;
  auto store = Store::Open(dir / "progress.db");
  store->SetInt("b", 2);
  store->SetString("é", "accent");
  store->SetInt("B", -2);
  store->SetString("a", "first");
  store->SetInt("a1", 11);
  store->SetInt("a", 1);  // replaces the string
  store->SetString("", "empty key");

  const std::vector<StoreEntry> all = store->All();
  struct Row {
    std::string key;
    bool isString;
    int intValue;
    std::string stringValue;
  };
  // Byte order: "" < "B" < "a" < "a1" < "b" < "é" (0xC3 0xA9).
  const std::vector<Row> want = {
      {"", true, 0, "empty key"}, {"B", false, -2, ""}, {"a", false, 1, ""},
      {"a1", false, 11, ""},      {"b", false, 2, ""},  {"é", true, 0, "accent"},
  };
  // The loop below indexes both lists by the same number, so a difference in size must stop the
  // test here.
  ASSERT_EQ(all.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].key);
    EXPECT_EQ(all[i].key, want[i].key);
    EXPECT_EQ(all[i].isString, want[i].isString);
    if (want[i].isString) {
      EXPECT_EQ(all[i].stringValue, want[i].stringValue);
    } else {
      EXPECT_EQ(all[i].intValue, want[i].intValue);
    }
  }
}

// The file is for other tools too: the sqlite3 client reads it, and changes made by another
// connection (the `store` command while the game runs) show up at once.
TEST(StoreTest, FileIsPlainSqliteSharedWithOtherConnections) {
  TempDir dir;
  const std::string path = dir / "progress.db";
  auto store = Store::Open(path);
  store->SetInt("coins", 250);
  store->SetString("name", "Wob");

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  std::vector<std::string> rows;
  // Joins the columns of one row with bars. SQLite passes a null pointer for NULL, shown as empty
  // text, and a return value other than 0 would abort the query.
  auto collect = [](void* out, int n, char** values, char**) {
    std::string row;
    for (int i = 0; i < n; ++i) row += std::string(i ? "|" : "") + (values[i] ? values[i] : "");
    static_cast<std::vector<std::string>*>(out)->push_back(row);
    return 0;
  };
  // typeof shows how SQLite really stored the value: the int must be an integer in the file, not
  // text that looks like one.
  ASSERT_EQ(sqlite3_exec(db, "SELECT key, kind, value, typeof(value) FROM progress ORDER BY key",
                         collect, &rows, nullptr),
            SQLITE_OK);
  EXPECT_EQ(rows, (std::vector<std::string>{"coins|int|250|integer", "name|string|Wob|text"}));
  rows.clear();
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode", collect, &rows, nullptr), SQLITE_OK);
  // Write-ahead logging is recorded in the database file itself, so this separate connection sees
  // the mode that the store chose.
  EXPECT_EQ(rows, std::vector<std::string>{"wal"});

  ASSERT_EQ(sqlite3_exec(db, "UPDATE progress SET value = 300 WHERE key = 'coins'", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  // The store has already been used with 250, so reading 300 shows that it asks the file again and
  // does not answer from a cached copy.
  EXPECT_EQ(store->GetInt("coins"), 300);
  // A row the game would misread is refused.
  EXPECT_NE(sqlite3_exec(db, "INSERT INTO progress VALUES('bad', 'int', 'abc')", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  // 2147483648 is INT_MAX + 1, the smallest positive number that no longer fits the game's int.
  EXPECT_NE(sqlite3_exec(db, "INSERT INTO progress VALUES('big', 'int', 2147483648)", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  auto other = Store::Open(path);
  other->SetString("coins", "spent");
  // The second store has turned the key into a string, so the first one's integer read now falls
  // back to its default.
  EXPECT_EQ(store->GetInt("coins", -1), -1);
  EXPECT_EQ(store->GetString("coins"), "spent");
  EXPECT_FALSE(store->Find("bad").has_value());
}

// The hook is where the web build copies the file into the browser's database: it runs once
// per commit, when the writes are in the file where a fresh connection reads them, and never
// for writes that did not land.
TEST(StoreTest, CommitHookRunsOncePerCommitWithTheWritesInTheFile) {
  TempDir dir;
  const std::string path = dir / "progress.db";
  auto store = Store::Open(path);
  std::vector<std::string> seen;
  // Opens a second store from within the hook, so what it records is what an independent reader
  // can already see. The dash marks a key that is absent.
  store->SetCommitHook([&] {
    auto other = Store::Open(path);
    seen.push_back(other->GetString("level", "-") + other->GetString("coins", "-"));
  });
  store->SetString("level", "2");
  // The inner call joins the outer one, so these two writes form one commit and the hook runs
  // once, after the outer call ends.
  store->Atomically([&] {
    store->SetString("level", "3");
    store->Atomically([&] { store->SetString("coins", "9"); });
  });
  EXPECT_THROW(store->Atomically([&] {
    store->SetString("level", "4");
    throw StoreError("stopped");
  }),
               StoreError);
  // "2-" comes from the first write, with coins still absent, and "39" from the combined one. The
  // failed block adds nothing.
  EXPECT_EQ(seen, (std::vector<std::string>{"2-", "39"}));
}

// Every write the child reported finished must be there after a SIGKILL.
TEST(StoreTest, AcknowledgedWritesSurviveSigkill) {
  TempDir dir;
  const std::string path = dir / "progress.db";
  const auto key = [](int i) { return "k" + std::to_string(i); };
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The child writes and reports through the pipe while the parent decides when to kill it. The
  // parent has no store open at this point, since a SQLite connection must not be carried across a
  // fork.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    try {
      auto store = Store::Open(path, [](const std::string&) {});
      // Far more rounds than the test needs. The child should still be busy when the signal
      // arrives; if it finished by itself, the signal check below would fail.
      for (int i = 0; i < 1000000; ++i) {
        if (i % 2) {
          store->SetString(key(i), "value " + std::to_string(i));
        } else {
          store->SetInt(key(i), i * 7 - 1000);
        }
        store->SetInt("counter", i);
        // Sent only after both writes of the round have returned, so the number is a promise that
        // they are durable. An int is far below the size up to which pipe writes are atomic, so it
        // cannot arrive in part.
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
      }
    } catch (...) {
      _exit(2);
    }
    // _exit skips the parent's copied test state and exit handlers; returning would run the rest
    // of the test suite in the child too.
    _exit(0);
  }
  // As long as the parent held a write end of its own, the read that drains the pipe below would
  // never see the end and would wait for ever.
  close(fds[1]);
  int acked = -1, i = 0;
  while (acked < 150 && read(fds[0], &i, sizeof i) == sizeof i) acked = i;
  kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  while (read(fds[0], &i, sizeof i) == sizeof i) acked = i;  // sent before it died
  close(fds[0]);
  // Exit codes 2 and 3 would mean an exception or a failed pipe write. Death by the signal is the
  // one outcome that makes the remaining checks meaningful.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "child ended on its own with status " << status;
  ASSERT_GE(acked, 150);

  Warnings warnings;
  auto store = Store::Open(path, warnings.Sink());
  EXPECT_TRUE(warnings.messages.empty());
  // At least, not equal: the child may have committed one more round before it died without
  // getting to report it.
  EXPECT_GE(store->GetInt("counter", -1), acked);
  // Recomputes the value of each acknowledged round: k3 must be "value 3", and k4 must be 4 * 7 -
  // 1000 = -972.
  for (int k = 0; k <= acked; ++k) {
    SCOPED_TRACE(k);
    if (k % 2) {
      ASSERT_EQ(store->GetString(key(k)), "value " + std::to_string(k));
    } else {
      ASSERT_EQ(store->GetInt(key(k), INT_MIN), k * 7 - 1000);
    }
  }
}

// Disk full, as the process sees it through RLIMIT_FSIZE: the write throws, leaves nothing
// behind, and the store keeps working once there is room.
TEST(StoreTest, WriteThatDoesNotFitThrows) {
  TempDir dir;
  const std::string path = dir / "progress.db";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Collects one bit per broken promise, because test assertions made in the child would not
    // reach the parent. The exit status carries the sum, which is at most 31.
    int failures = 0;
    try {
      auto store = Store::Open(path, [](const std::string&) {});
      int commits = 0;
      store->SetCommitHook([&] { ++commits; });
      store->SetInt("kept", 1);
      // By default this signal kills a process that writes past its size limit. Ignored, it makes
      // the write fail with an error, as on a full disk.
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      // Just the soft limit is lowered, to 64 KiB. Keeping the hard limit is what lets the child
      // raise it again further down.
      const rlimit tight{64 * 1024, limit.rlim_max};
      setrlimit(RLIMIT_FSIZE, &tight);
      try {
        // 4 MiB cannot fit under the 64 KiB limit, in the log or in the main file.
        store->SetString("big", std::string(4 << 20, 'x'));
        failures |= 1;  // claimed success
      } catch (const StoreError&) {
      }
      if (store->GetString("big", "absent") != "absent") failures |= 2;
      if (store->GetInt("kept") != 1) failures |= 4;
      setrlimit(RLIMIT_FSIZE, &limit);
      store->SetInt("after", 5);
      // Two writes landed, "kept" and "after"; a third count would mean that the hook also ran for
      // the failed one.
      if (commits != 2) failures |= 16;
    } catch (...) {
      failures |= 8;
    }
    _exit(failures);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1 success claimed, 2 failed write visible, "
                                       "4 earlier write lost, 8 store unusable afterwards, "
                                       "16 commit hook not run once per landed write";
  // Looks again from the parent, so the result does not depend on anything the child held in
  // memory.
  Warnings warnings;
  auto store = Store::Open(path, warnings.Sink());
  EXPECT_TRUE(warnings.messages.empty());
  EXPECT_EQ(store->GetInt("kept"), 1);
  EXPECT_EQ(store->GetInt("after"), 5);
  EXPECT_FALSE(store->Find("big").has_value());
}

// Fills a store with key0, key1 and so on, each holding valueSize letters v. The store closes on
// return, so callers can go on to read or damage the bytes of the file.
void MakeStore(const std::string& path, int keys, int valueSize) {
  auto store = Store::Open(path);
  for (int i = 0; i < keys; ++i) {
    store->SetString("key" + std::to_string(i), std::string(static_cast<size_t>(valueSize), 'v'));
  }
}

TEST(StoreTest, UnreadableFileIsMovedAsideAndReplaced) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path, const std::string& scratch)> make;
    // The number expected at the end of the moved file's name, ".corrupt-N"; it is 2 where a first
    // one is already there.
    int expectedN = 1;
    // What the fresh store holds: every entry, key=value;
    std::string kept = "";
    std::vector<std::string> told = {};  // pieces of the warning
  };
  // A store's entries as the cases write them.
  const auto progress = [](const std::string& path) {
    // Four entries of both kinds. The store is closed again before the caller starts to damage the
    // file.
    auto store = Store::Open(path);
    store->SetInt("DLevel", 5);
    store->SetInt("coinCount", 700);
    store->SetInt("Skin", 3);
    store->SetString("UserSegment", "B");
  };
  // The rows go from files with nothing to rescue to files in which a few entries or bytes are
  // bad. Where entries can still be read, the new store must contain them, and the warning must
  // say how many were kept or which were dropped and why.
  const std::vector<Case> cases = {
      {"garbage bytes",
       [](const std::string& path, const std::string&) {
         std::string junk;
         for (int i = 0; i < 300; ++i) junk += "not a database ";
         WriteBytes(path, junk);
       }},
      {"truncated SQLite header",
       [](const std::string& path, const std::string& scratch) {
         MakeStore(scratch, 3, 10);
         // SQLite's header is 100 bytes long. The first 40 still look like a database, but there
         // is nothing behind them.
         WriteBytes(path, ReadBytes(scratch).substr(0, 40));
       }},
      {"store with a damaged page",
       [](const std::string& path, const std::string&) {
         MakeStore(path, 300, 200);
         std::string bytes = ReadBytes(path);
         // Chooses a page in the middle of the file and requires its index to be at least 2, so
         // the first page, which holds the header and the schema, stays intact and other entries
         // remain reachable.
         const size_t page = 4096, middle = bytes.size() / page / 2;
         ASSERT_GE(middle, 2u);
         for (size_t i = 0; i < page; ++i) bytes[middle * page + i] = static_cast<char>(i * 37);
         WriteBytes(path, bytes);
       },
       1,
       "*",  // some of the 300
       {"entries that still read", "entries in its damaged parts are lost"}},
      {"store with a row that breaks its constraints",
       [&](const std::string& path, const std::string&) {
         progress(path);
         // With the checks turned off, four rows the table would normally refuse get in: text in
         // an int, an unknown kind, 4294967296, which is 2^32, and a blob where text belongs. That
         // costs DLevel and the three new rows, leaving three entries.
         RawExec(path,
                 "PRAGMA ignore_check_constraints = ON; "
                 "UPDATE progress SET value = 'zz' WHERE key = 'DLevel';"
                 "INSERT INTO progress VALUES('odd', 'float', 1.5);"
                 "INSERT INTO progress VALUES('big', 'int', 4294967296);"
                 "INSERT INTO progress VALUES('blob', 'string', x'ff00');");
       },
       1,
       "Skin=3;UserSegment=B;coinCount=700;",
       {"kept the 3 entries that still read", "DLevel (not a 32-bit integer)",
        "big (not a 32-bit integer)", "odd (no kind)", "blob (not text)"}},
      {"store with a string that is not UTF-8",
       [&](const std::string& path, const std::string&) {
         progress(path);
         // The bytes are the letter A and 0xFF, which cannot occur in UTF-8. The cast stores them
         // as text, so the column type alone does not give them away.
         RawExec(path,
                 "UPDATE progress SET value = CAST(x'41ff' AS TEXT) WHERE key = 'UserSegment'");
         // Adds a second kind of damage, so a single warning has to give a separate reason for
         // each of the two lost entries.
         RawExec(path,
                 "PRAGMA ignore_check_constraints = ON; UPDATE progress SET value = 'x' WHERE key "
                 "= 'Skin'");
       },
       1,
       "DLevel=5;coinCount=700;",
       {"UserSegment (its text is not UTF-8)", "Skin (not a 32-bit integer)"}},
      {"store with its first 32 header bytes broken",
       [&](const std::string& path, const std::string&) {
         progress(path);
         std::string bytes = ReadBytes(path);
         // Overwrites the 16-byte signature and the fields after it, the page size among them. The
         // pages themselves are whole, so all four entries should still be found.
         for (size_t i = 0; i < 32; ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
         WriteBytes(path, bytes);
       },
       1,
       "DLevel=5;Skin=3;UserSegment=B;coinCount=700;",
       {"kept the 4 entries"}},
      {"store whose newest writes are in its WAL",
       [&](const std::string& path, const std::string&) {
         progress(path);
         // The last write stays in the WAL, as a crash leaves it; then the header goes bad.
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
         // Closing the last connection normally copies the log into the main file and deletes it.
         // With that turned off, the new value 800 remains in the log while the main file still
         // says 700.
         sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
         sqlite3_exec(db, "UPDATE progress SET value = 800 WHERE key = 'coinCount'", nullptr,
                      nullptr, nullptr);
         sqlite3_close(db);
         ASSERT_TRUE(fs::exists(path + "-wal"));
         std::string bytes = ReadBytes(path);
         // Just the 16-byte signature is destroyed. The expected coinCount of 800 proves that the
         // rescue also reads the log.
         for (size_t i = 0; i < 16; ++i) bytes[i] = 'x';
         WriteBytes(path, bytes);
       },
       1,
       "DLevel=5;Skin=3;UserSegment=B;coinCount=800;",
       {"kept the 4 entries"}},
      {"garbage with journal files",
       [](const std::string& path, const std::string&) {
         WriteBytes(path, std::string(2048, 'g'));
         WriteBytes(path + "-wal", std::string(1000, 'w'));
         WriteBytes(path + "-shm", std::string(1000, 's'));
       }},
      {"earlier moved file kept",
       [](const std::string& path, const std::string&) {
         WriteBytes(path, "new junk");
         // The first name is taken, so the search has to go on to 2 and must leave this older file
         // as it is.
         WriteBytes(path + ".corrupt-1", "old junk");
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "progress.db";
    c.make(path, dir / "scratch.db");
    // An ASSERT that fails inside a row's lambda leaves only the lambda, so the test has to notice
    // it here before it works with a half-made file.
    if (HasFatalFailure()) return;
    // The bytes, the log and the older moved file are recorded before the opening, which is the
    // step that may rename them.
    const std::string original = ReadBytes(path);
    const bool hasShm = fs::exists(path + "-shm");
    const std::optional<std::string> wal =
        fs::exists(path + "-wal") ? std::optional(ReadBytes(path + "-wal")) : std::nullopt;
    const std::string earlier =
        fs::exists(path + ".corrupt-1") && c.expectedN != 1 ? ReadBytes(path + ".corrupt-1") : "";

    Warnings warnings;
    auto store = Store::Open(path, warnings.Sink());

    const std::string moved = path + ".corrupt-" + std::to_string(c.expectedN);
    // One event gives one warning, and the lines below index into the list, so the count is
    // asserted first.
    ASSERT_EQ(warnings.messages.size(), 1u);
    EXPECT_NE(warnings.messages[0].find("'" + path + "'"), std::string::npos)
        << warnings.messages[0];
    EXPECT_NE(warnings.messages[0].find("'" + moved + "'"), std::string::npos)
        << warnings.messages[0];
    // Compared without printing: the bytes are binary and long.
    EXPECT_TRUE(ReadBytes(moved) == original) << "moved file differs from the original";
    if (wal) {
      EXPECT_TRUE(ReadBytes(moved + "-wal") == *wal) << "moved WAL differs";
    }
    // The -shm index holds nothing that is not in the WAL (SQLite rebuilds it), so it only
    // has to travel with it.
    if (hasShm) {
      EXPECT_TRUE(fs::exists(moved + "-shm"));
    }
    if (c.expectedN != 1) {
      EXPECT_EQ(ReadBytes(path + ".corrupt-1"), earlier);
    }

    for (const std::string& piece : c.told)
      EXPECT_NE(warnings.messages[0].find(piece), std::string::npos) << warnings.messages[0];
    // Builds one string from all entries in the store's byte order. That is why Skin and
    // UserSegment, with their capitals, come before coinCount in the expected text.
    std::string kept;
    for (const StoreEntry& e : store->All())
      kept += e.key + "=" + (e.isString ? e.stringValue : std::to_string(e.intValue)) + ";";
    if (c.kept == "*") {
      const size_t entries = store->All().size();
      // Losing one page must cost something but not most of the content, so the count is given a
      // range instead of an exact number.
      EXPECT_GT(entries, 100u);
      EXPECT_LT(entries, 300u);
    } else {
      EXPECT_EQ(kept, c.kept);
    }
    store->SetInt("fresh", 7);
    // Closed explicitly, so the next opening starts from the file and shows that the replacement
    // is a normal store that raises no warning.
    store.reset();
    Warnings again;
    auto reopened = Store::Open(path, again.Sink());
    EXPECT_TRUE(again.messages.empty());
    EXPECT_EQ(reopened->GetInt("fresh"), 7);
  }
}

TEST(StoreTest, EmptyFileBecomesStoreWithoutWarning) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  };
  const std::vector<Case> cases = {
      {"zero bytes", [](const std::string& path) { WriteBytes(path, ""); }},
      {"SQLite database with nothing in it",
       [](const std::string& path) { RawExec(path, "VACUUM"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "progress.db";
    c.make(path);
    Warnings warnings;
    // The store is a temporary that closes at the end of the statement, so the next line reads the
    // value from disk.
    Store::Open(path, warnings.Sink())->SetInt("x", 3);
    EXPECT_EQ(Store::Open(path, warnings.Sink())->GetInt("x"), 3);
    EXPECT_TRUE(warnings.messages.empty());
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
  }
}

// A store another process holds locked is busy, not broken: it must stay where it is.
TEST(StoreTest, LockedStoreIsNotMovedAside) {
  TempDir dir;
  const std::string path = dir / "progress.db";
  MakeStore(path, 1, 4);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Keeps an exclusive lock with a change in progress, as a second process might. The new value
  // must not be visible later, because the transaction is rolled back.
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                         "UPDATE progress SET value = 'x'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  Warnings warnings;
  // The error must come without a warning or a rename: treating a busy file as broken would take
  // the store away from the process that is using it.
  EXPECT_THROW(Store::Open(path, warnings.Sink()), StoreError);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_TRUE(warnings.messages.empty());
  EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
  EXPECT_EQ(Store::Open(path)->GetString("key0"), "vvvv");
}

TEST(StoreTest, NoUsableStoreThrowsNamingThePath) {
  TempDir dir;
  for (const std::string& path : {dir / "missing-dir/progress.db", std::string()}) {
    SCOPED_TRACE(path);
    try {
      Store::Open(path);
      ADD_FAILURE() << "opened";
    } catch (const StoreError& e) {
      // An empty path leaves nothing to search for in the message, so for that case the word
      // "empty" is required instead.
      EXPECT_NE(std::string(e.what()).find(path.empty() ? "empty" : path), std::string::npos)
          << e.what();
    }
  }
}

// What is in a folder, file by file, so a test can tell that nothing was renamed or created.
std::map<std::string, std::string> Listing(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    // Content is read from regular files alone. A named pipe gets the same "<dir>" mark as a
    // folder, since reading one would wait for a writer.
    const std::string name = e.path().string();
    // A reader may rebuild the WAL index; it holds nothing that is not in the WAL.
    files[name] = !e.is_regular_file()     ? "<dir>"
                  : name.ends_with("-shm") ? "<index>"
                                           : ReadBytes(name);
  }
  return files;
}

// Sound files that are not a store of ours, and paths that cannot be opened: an error that
// names the path and the cause, and nothing on disk renamed, changed or created.
TEST(StoreTest, UnopenableOrForeignFileIsRefusedAndLeftAlone) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string& dir)> make;  // gives the path to open
    std::string cause;
  };
  // 300 characters is more than the 255 bytes that common file systems allow for one name.
  const std::string longName(300, 'n');
  // The first four rows are sound databases that belong to something else or to a newer schema, so
  // moving them aside would take away someone's data. The rest are paths at which no database file
  // can be opened.
  const std::vector<Case> cases = {
      {"SQLite database of another program",
       [](const std::string& dir) {
         RawExec(dir + "/p.db",
                 "CREATE TABLE scores(name TEXT, points INT); INSERT INTO scores "
                 "VALUES('ada', 10)");
         return dir + "/p.db";
       },
       "another application"},
      {"foreign table named progress",
       [](const std::string& dir) {
         RawExec(dir + "/p.db", "CREATE TABLE progress(name TEXT, points INT)");
         return dir + "/p.db";
       },
       "another application"},
      {"our application id, newer schema",
       [](const std::string& dir) {
         MakeStore(dir + "/p.db", 2, 10);
         // An otherwise valid store with its schema number raised by hand, as a newer program
         // would leave it.
         RawExec(dir + "/p.db", "PRAGMA user_version = 2");
         return dir + "/p.db";
       },
       "schema version 2"},
      {"our application id, another table shape",
       [](const std::string& dir) {
         // The identifying numbers are right but the table lacks the kind column, so checking the
         // numbers alone would accept it.
         RawExec(dir + "/p.db",
                 "PRAGMA application_id = 1466917425; PRAGMA user_version = 1; "
                 "CREATE TABLE progress(key TEXT, value INT)");
         return dir + "/p.db";
       },
       "expected shape"},
      {"directory",
       [](const std::string& dir) {
         fs::create_directory(dir + "/p.db");
         WriteBytes(dir + "/p.db/inside.txt", "keep me");
         return dir + "/p.db";
       },
       "directory"},
      {"named pipe",
       [](const std::string& dir) {
         // Opening a pipe for reading normally blocks until a writer appears, so the kind of file
         // has to be checked before it is opened.
         mkfifo((dir + "/p.db").c_str(), 0600);
         return dir + "/p.db";
       },
       "not a regular file"},
      {"missing folder", [](const std::string& dir) { return dir + "/missing/p.db"; },
       "No such file or directory"},
      {"a file where a folder should be",
       [](const std::string& dir) {
         WriteBytes(dir + "/file", "x");
         return dir + "/file/p.db";
       },
       "Not a directory"},
      {"file name too long", [=](const std::string& dir) { return dir + "/" + longName; },
       "too long"},
      {"dangling link",
       [](const std::string& dir) {
         fs::create_symlink(dir + "/nowhere/p.db", dir + "/p.db");
         return dir + "/p.db";
       },
       "dangling"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = c.make(dir.Path());
    // Taken after the row has made its files, so any difference later is the work of Open.
    const auto before = Listing(dir.Path());
    Warnings warnings;
    try {
      Store::Open(path, warnings.Sink());
      ADD_FAILURE() << "opened";
    } catch (const StoreError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("'" + path + "'"), std::string::npos) << message;
      EXPECT_NE(message.find(c.cause), std::string::npos) << message;
    }
    EXPECT_TRUE(warnings.messages.empty());
    // Compared as a plain truth value, so a failure does not print whole database files.
    EXPECT_TRUE(Listing(dir.Path()) == before) << "files changed on disk";
  }
}

// A file the game may not write would lose every clear: refused, and left as it is.
TEST(StoreTest, ReadOnlyFileIsRefusedButReadable) {
  TempDir dir;
  const std::string path = dir / "progress.db";
  MakeStore(path, 3, 4);
  const auto before = Listing(dir.Path());
  test::ReadOnly guard(path);
  // A process with enough rights, such as one run by root, can write in spite of the file mode;
  // the test would then prove nothing.
  if (!guard.Holds()) GTEST_SKIP() << "this process can write to any file";
  try {
    Store::Open(path);
    ADD_FAILURE() << "opened for writing";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("read-only"), std::string::npos) << e.what();
  }
  // The same file opens for reading, so the refusal above concerns the writing and not the
  // content.
  EXPECT_EQ(Store::OpenForReading(path)->GetString("key1"), "vvvv");
  EXPECT_TRUE(Listing(dir.Path()) == before) << "files changed on disk";
}

// Reading changes nothing: no file made for a missing store, nothing moved for a broken one,
// no WAL index in a folder that may not be written, and writes refused.
TEST(StoreTest, OpenForReadingLeavesTheDiskAlone) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    size_t entries;      // what reads find
    std::string refuse;  // or the error expected
  };
  const std::vector<Case> cases = {
      {"missing", [](const std::string&) {}, 0, ""},
      {"empty file", [](const std::string& path) { WriteBytes(path, ""); }, 0, ""},
      {"store", [](const std::string& path) { MakeStore(path, 4, 2); }, 4, ""},
      {"store with a WAL left by a killed writer",
       [](const std::string& path) {
         MakeStore(path, 2, 2);
         sqlite3* db = nullptr;
         sqlite3_open(path.c_str(), &db);
         // Adds a row that is still in the log. The expected count is 3, the two made before plus
         // this one, so a reader that ignored the log would find just 2.
         sqlite3_exec(db, "INSERT INTO progress VALUES('late', 'int', 5)", nullptr, nullptr,
                      nullptr);
         // Copies the file with its WAL and index, as a kill before the checkpoint leaves them.
         for (const char* suffix : {"", "-wal", "-shm"})
           fs::copy_file(path + suffix, path + ".copy" + suffix);
         sqlite3_close(db);
         // Closing the connection folds the log into the file, so the files are replaced by the
         // copies that were taken while it was open.
         for (const char* suffix : {"", "-wal", "-shm"}) {
           fs::remove(path + suffix);
           fs::rename(path + ".copy" + suffix, path + suffix);
         }
       },
       3, ""},
      {"garbage", [](const std::string& path) { WriteBytes(path, std::string(3000, 'g')); }, 0,
       "unreadable"},
      {"another program's database",
       [](const std::string& path) { RawExec(path, "CREATE TABLE t(x)"); }, 0,
       "another application"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "progress.db";
    c.make(path);
    const auto before = Listing(dir.Path());
    {
      // Keeps the folder write-protected just for this block. The protection ends before the
      // listing and before the TempDir is cleaned up.
      test::ReadOnly folder(dir.Path());
      try {
        auto store = Store::OpenForReading(path);
        EXPECT_EQ(c.refuse, "") << "opened";
        EXPECT_EQ(store->All().size(), c.entries);
        // The reading store must refuse the write itself, even for the missing store, where a
        // writing one would create the file.
        EXPECT_THROW(store->SetInt("x", 1), StoreError);
      } catch (const StoreError& e) {
        // An error is right only for rows that name a cause. For the others this check fails and
        // prints the message.
        EXPECT_NE(c.refuse, "") << e.what();
        EXPECT_NE(std::string(e.what()).find(c.refuse), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
      }
    }
    EXPECT_TRUE(Listing(dir.Path()) == before) << "files changed on disk";
  }
}

// With no descriptor left the store cannot open: that is the process's state, not the file's.
TEST(StoreTest, OutOfFileDescriptorsIsAnErrorAndNothingMoves) {
  TempDir dir;
  const std::string path = dir / "progress.db";
  MakeStore(path, 2, 4);
  const auto before = Listing(dir.Path());
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // A low limit makes the loop below use up the descriptors quickly.
    const rlimit tight{64, limit.rlim_max};
    setrlimit(RLIMIT_NOFILE, &tight);
    int last = -1;
    // dup gives the lowest free number, so when it fails there are no gaps and the last one is the
    // highest in use.
    for (int fd = dup(0); fd >= 0; fd = dup(0)) last = fd;
    // The sanitizers' runtime needs a descriptor of its own to look at an object, so the
    // message is read only once the descriptors are given back.
    auto giveBack = [last] {
      // Closes from the highest down to 3, leaving standard input, output and error open.
      for (int fd = last; fd > 2; --fd) close(fd);
    };
    int result = 1;
    try {
      // The callback runs only if the store has something to warn about, which here would mean
      // that it took the file for a broken one; it ends the child with code 2.
      Store::Open(path, [](const std::string&) { _exit(2); });
    } catch (const StoreError& e) {
      giveBack();
      result = std::string(e.what()).find(path) != std::string::npos ? 0 : 3;
    }
    _exit(result);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1 opened, 2 moved aside, 3 message without the path";
  EXPECT_TRUE(Listing(dir.Path()) == before) << "files changed on disk";
  // Opens normally in the parent, whose limits were never changed, and finds the old content.
  EXPECT_EQ(Store::Open(path)->GetString("key1"), "vvvv");
}

// A broken store whose moved-aside name cannot exist must not send the search on for ever.
TEST(StoreTest, MovingAsideEndsWhenTheNewNameIsTooLong) {
  TempDir dir;
  // The name has 253 characters, which common file systems accept. Adding ".corrupt-1" makes 263,
  // which is beyond their usual limit of 255, and higher numbers are no shorter.
  const std::string path = dir / (std::string(250, 'p') + ".db");
  WriteBytes(path, std::string(3000, 'g'));
  try {
    Store::Open(path, [](const std::string& m) { ADD_FAILURE() << m; });
    ADD_FAILURE() << "opened";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot be moved aside"), std::string::npos) << e.what();
  }
  // With no place to move it to, the broken file has to stay under its own name, byte for byte.
  EXPECT_EQ(ReadBytes(path), std::string(3000, 'g'));
}

// A store path is a file name: what SQLite would read as a URI or as its in-memory database
// is a file of that name in the working folder, found again by the next opening.
TEST(StoreTest, PathsAreFileNamesNeverUris) {
  TempDir dir;
  const fs::path before = fs::current_path();
  // The names below are relative, because a folder in front would stop SQLite from seeing "file:"
  // or ":memory:" at the start. The working folder belongs to the whole process, so it is put back
  // at the end.
  fs::current_path(dir.Path());
  for (const std::string name :
       {"file:p.db?mode=memory", "file:q.db", ":memory:", "file:r.db?vfs=unix-none#x"}) {
    SCOPED_TRACE(name);
    Store::Open(name)->SetInt("DLevel", 5);
    // An in-memory database would also give the value back while it was open, so the file itself
    // has to be there.
    EXPECT_TRUE(fs::is_regular_file(dir / name));
    EXPECT_EQ(Store::Open(name)->GetInt("DLevel"), 5);
    EXPECT_EQ(Store::OpenForReading(name)->GetInt("DLevel"), 5);
  }
  fs::current_path(before);
}

// Text that is not UTF-8 never enters, and a string written from outside reads as absent, told
// once, instead of reaching the trace or the analytics tables.
TEST(StoreTest, TextIsUtf8InAndOut) {
  TempDir dir;
  const std::string path = dir / "progress.db";
  Warnings warnings;
  auto store = Store::Open(path, warnings.Sink());
  // Five ways to be invalid: a byte that never occurs, a sequence cut short, an encoded surrogate
  // (U+D800), a code point above U+10FFFF, and a slash written in two bytes instead of one.
  for (const std::string bad : {"\xff", "a\xc3", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xc0\xaf"}) {
    EXPECT_THROW(store->SetString("UserSegment", bad), StoreError);
    EXPECT_THROW(store->SetInt(bad, 1), StoreError);
  }
  // Valid sequences of two and four bytes must pass unchanged, so the check cannot simply refuse
  // everything outside ASCII.
  store->SetString("UserSegment", "B \xc3\xa9\xf0\x9f\x98\x80");
  EXPECT_EQ(store->GetString("UserSegment"), "B \xc3\xa9\xf0\x9f\x98\x80");
  // Goes around the store's own check through a separate connection, while the store stays open.
  RawExec(path, "UPDATE progress SET value = CAST(x'41ff' AS TEXT) WHERE key = 'UserSegment'");
  EXPECT_EQ(store->GetString("UserSegment", "none"), "none");
  // The second read is what tests the "once": it gives the default again but must not add a second
  // warning.
  EXPECT_EQ(store->GetString("UserSegment", "none"), "none");
  ASSERT_EQ(warnings.messages.size(), 1u);
  EXPECT_NE(warnings.messages[0].find("'UserSegment' is not UTF-8"), std::string::npos)
      << warnings.messages[0];
  EXPECT_NE(warnings.messages[0].find(path), std::string::npos);
}

// Counters are read and written in one commit that another process cannot split, and stop at
// their limits instead of wrapping.
TEST(StoreTest, AddIsOneCommitCappedAtItsLimits) {
  TempDir dir;
  const std::string path = dir / "progress.db";
  // The temporary store is closed before the forks below, so the children inherit no open
  // connection.
  Store::Open(path)->SetInt("coinCount", 800);
  constexpr int kProcesses = 2, kAdds = 150;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        auto store = Store::Open(path, [](const std::string&) {});
        // Both children raise the same counter at the same time. If reading and writing were
        // separate commits, one could overwrite the other's step and the total would fall short of
        // 800 + 2 * 150 = 1100.
        for (int i = 0; i < kAdds; ++i) store->Add("coinCount", 1, 0);
      } catch (...) {
        _exit(2);
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  auto store = Store::Open(path);
  EXPECT_EQ(store->GetInt("coinCount"), 800 + kProcesses * kAdds);

  struct Case {
    int start, delta, lo, hi, expected;
  };
  // The first three rows would overflow if added as plain ints, so the sum has to be limited
  // before it is stored. The last one starts below its range: -4 + 1 is -3, which is raised to the
  // lower limit 0.
  for (const Case& c : std::vector<Case>{{INT_MAX - 10, 100, 0, INT_MAX, INT_MAX},
                                         {INT_MAX, INT_MAX, INT_MIN, INT_MAX, INT_MAX},
                                         {INT_MIN + 1, -5, INT_MIN, INT_MAX, INT_MIN},
                                         {3, -10, 0, 9, 0},
                                         {8, 5, 0, 9, 9},
                                         {-4, 1, 0, 9, 0}}) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.delta));
    store->SetInt("n", c.start);
    // Add returns the value it stored, limit included, and the next line confirms that the file
    // holds the same one.
    EXPECT_EQ(store->Add("n", c.delta, c.lo, c.hi), c.expected);
    EXPECT_EQ(store->GetInt("n"), c.expected);
  }
  // For a missing key the last argument is the starting value: 5 + 2 gives 7, which is within 0 to
  // 9.
  EXPECT_EQ(store->Add("absent", 2, 0, 9, 5), 7);
}

// Moving aside takes the journal files before the file: stopped between the two (here the file
// itself cannot follow), the WAL is already beside its new name, never left to be replayed.
TEST(StoreTest, MovingAsideTakesTheWalFirst) {
  TempDir dir;
  const std::string path = dir / "progress.db";
  // Only the log exists, so the move is bound to fail at the main file, after the log's turn.
  WriteBytes(path + "-wal", "the newest writes");
  EXPECT_THROW(Store::MoveAside(path, "test"), StoreError);
  EXPECT_FALSE(fs::exists(path + "-wal"));
  EXPECT_EQ(ReadBytes(path + ".corrupt-1-wal"), "the newest writes");
}

TEST(StoreTest, AtomicallyLandsAllOrNothing) {
  struct Case {
    const char* name;
    std::function<void(Store&)> run;
    std::string state;  // every entry afterwards, key=value;
  };
  // Lists the entries in key order as "a=1;b=two;", so one comparison covers missing, extra and
  // wrong values together.
  const auto state = [](const Store& store) {
    std::string out;
    for (const StoreEntry& e : store.All())
      out += e.key + "=" + (e.isString ? e.stringValue : std::to_string(e.intValue)) + ";";
    return out;
  };
  const std::vector<Case> cases = {
      {"commits every write",
       [](Store& s) {
         s.Atomically([&] {
           // Reads and writes within one block: the starting value 1 becomes 2.
           s.SetInt("a", s.GetInt("a") + 1);
           s.SetString("b", "two");
         });
       },
       "a=2;b=two;"},
      {"reads inside see the writes so far",
       [](Store& s) {
         s.Atomically([&] {
           s.SetInt("a", 5);
           s.SetInt("c", s.GetInt("a") * 2);
         });
       },
       "a=5;c=10;"},
      {"a throw lands nothing and goes on",
       [](Store& s) {
         EXPECT_THROW(s.Atomically([&] {
           s.SetInt("a", 9);
           // The exception must undo the write and still reach the caller with its own type, not
           // wrapped in a StoreError.
           throw std::runtime_error("stop");
         }),
                      std::runtime_error);
       },
       "a=1;"},
      {"nested calls join the outer one",
       [](Store& s) {
         EXPECT_THROW(s.Atomically([&] {
           // This inner call has already returned when the outer one throws, and its write must
           // vanish too; an inner call that committed by itself would leave inner=1 behind.
           s.Atomically([&] { s.SetInt("inner", 1); });
           s.SetInt("a", 3);
           throw std::runtime_error("stop");
         }),
                      std::runtime_error);
         // After the failure the nesting must be back at zero, or this new pair would never
         // commit.
         s.Atomically([&] { s.Atomically([&] { s.SetInt("inner", 2); }); });
       },
       "a=1;inner=2;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "progress.db";
    {
      auto store = Store::Open(path);
      // Gives each row the same starting point, a=1, which is also what must remain when a block
      // throws.
      store->SetInt("a", 1);
      c.run(*store);
      EXPECT_EQ(state(*store), c.state);
      // If a transaction had been left open, this write would join it and be missing from the
      // second connection's view below.
      store->SetInt("z", 0);  // the store is back to one commit a write
    }
    // What another connection sees is what was committed.
    EXPECT_EQ(state(*Store::Open(path)), c.state + "z=0;");
  }
}

}  // namespace
}  // namespace wob
