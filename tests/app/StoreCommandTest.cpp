/*
 * Runs the store command inside the test process on real store files and checks its exit status,
 * its two output streams and what the store holds afterwards. Seed writes four known entries,
 * RunStore runs one command, and State reads the file back through Store, so a wrong write shows
 * even when the printed output is right. The statuses expected are 0 for success, 1 for a key that
 * is not there, 2 for arguments that make no sense and 3 for a store that cannot be used or
 * refuses the text.
 */
#include "ReadOnly.h"
#include "TempDir.h"
#include "app/StoreCommand.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Store.h"

namespace wob {
namespace {

namespace fs = std::filesystem;

using test::TempDir;

struct Result {
  int status;
  std::string out, err;
};

// Hands the command string streams in place of the terminal, so both outputs can be compared
// exactly.
Result RunStore(const std::string& file, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunStoreCommand(file, args, out, err);
  return {status, out.str(), err.str()};
}

// The store's contents read through Store itself, one `key=i:N;` or `key=s:TEXT;` per entry.
std::string State(const std::string& path) {
  std::string state;
  for (const StoreEntry& e : Store::Open(path)->All()) {
    // The type letter keeps the number 5 apart from the text "5": after `set name 5` the entry
    // reads name=i:5, and after `set-string level 007` it reads level=s:007, zeros kept.
    state +=
        e.key + (e.isString ? "=s:" + e.stringValue : "=i:" + std::to_string(e.intValue)) + ";";
  }
  return state;
}

// The values are picked to be awkward: quotes, a character beyond ASCII, a tab, a line break, a
// backslash and a negative number. The store handle is released on return, before the command
// opens the file.
void Seed(const std::string& path) {
  auto store = Store::Open(path);
  store->SetString("name", "Wob \"ball\" ✓");
  store->SetInt("level", 3);
  store->SetString("a", "tab\there\nnew line \\");
  store->SetInt("B", -1);
}

// Entries come in byte order of their keys, not in the order Seed wrote them: "B" (0x42) sorts
// before "a" (0x61).
const std::string kSeeded = "B=i:-1;a=s:tab\there\nnew line \\;level=i:3;name=s:Wob \"ball\" ✓;";
// A dump gives each entry one line with tabs between the fields, so tab, line break and backslash
// inside a text are escaped. `get` prints the same text raw.
const std::string kDump =
    "B\tint\t-1\n"
    "a\tstring\ttab\\there\\nnew line \\\\\n"
    "level\tint\t3\n"
    "name\tstring\tWob \"ball\" ✓\n";

TEST(StoreCommandTest, Commands) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string state;  // the store afterwards
  };
  // Integers are accepted exactly within 32 bits: -2147483648 and +2147483647 are stored, one step
  // beyond either is refused. Keys are case-sensitive, so `get b` misses the entry "B". An empty
  // key and an empty text are both valid.
  const std::vector<Case> cases = {
      {{}, 0, kDump, kSeeded},
      {{"dump"}, 0, kDump, kSeeded},
      {{"get", "level"}, 0, "3\n", kSeeded},
      {{"get", "B"}, 0, "-1\n", kSeeded},
      {{"get", "a"}, 0, "tab\there\nnew line \\\n", kSeeded},
      {{"get", "missing"}, 1, "", kSeeded},
      {{"get", "b"}, 1, "", kSeeded},
      {{"set", "coins", "250"},
       0,
       "",
       "B=i:-1;a=s:tab\there\nnew line \\;coins=i:250;level=i:3;"
       "name=s:Wob \"ball\" ✓;"},
      {{"set", "B", "-2147483648"},
       0,
       "",
       "B=i:-2147483648;a=s:tab\there\nnew line \\;level=i:3;"
       "name=s:Wob \"ball\" ✓;"},
      {{"set", "B", "+2147483647"},
       0,
       "",
       "B=i:2147483647;a=s:tab\there\nnew line \\;level=i:3;"
       "name=s:Wob \"ball\" ✓;"},
      {{"set", "name", "5"}, 0, "", "B=i:-1;a=s:tab\there\nnew line \\;level=i:3;name=i:5;"},
      {{"set-string", "level", "007"},
       0,
       "",
       "B=i:-1;a=s:tab\there\nnew line \\;level=s:007;name=s:Wob \"ball\" ✓;"},
      {{"set-string", "", ""},
       0,
       "",
       "=s:;B=i:-1;a=s:tab\there\nnew line \\;level=i:3;"
       "name=s:Wob \"ball\" ✓;"},
      // Refused before anything is opened or written.
      {{"set", "level", "2147483648"}, 2, "", kSeeded},
      {{"set", "level", "-2147483649"}, 2, "", kSeeded},
      {{"set", "level", "12abc"}, 2, "", kSeeded},
      {{"set", "level", "1.5"}, 2, "", kSeeded},
      {{"set", "level", "1e3"}, 2, "", kSeeded},
      {{"set", "level", "0x10"}, 2, "", kSeeded},
      {{"set", "level", " 5"}, 2, "", kSeeded},
      {{"set", "level", "+-5"}, 2, "", kSeeded},
      {{"set", "level", ""}, 2, "", kSeeded},
      {{"get"}, 2, "", kSeeded},
      {{"get", "level", "extra"}, 2, "", kSeeded},
      {{"set", "level"}, 2, "", kSeeded},
      {{"set-string", "level"}, 2, "", kSeeded},
      {{"set-string", "level", "a", "b"}, 2, "", kSeeded},
      {{"dump", "level"}, 2, "", kSeeded},
      {{"remove", "level"}, 2, "", kSeeded},
      // Text that is not UTF-8 would stop every later start: refused by the store.
      {{"set-string", "UserSegment", "\xff"}, 3, "", kSeeded},
      {{"set-string", "name", "ok\xc3"}, 3, "", kSeeded},
      {{"set", "\xfe", "1"}, 3, "", kSeeded},
  };
  for (const Case& c : cases) {
    std::string name;
    // Brackets make an empty argument or a leading space visible in a failure, as in [set][level][
    // 5].
    for (const std::string& a : c.args) name += "[" + a + "]";
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string path = dir / "progress.db";
    Seed(path);
    const Result r = RunStore(path, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    if (c.status == 2) {
      EXPECT_NE(r.err, "");
      // The same arguments on a file that does not exist: it must still be absent afterwards,
      // which shows that they are checked before the store is opened.
      const std::string absent = dir / "absent.db";
      EXPECT_EQ(RunStore(absent, c.args).status, 2);
      EXPECT_FALSE(fs::exists(absent));
    } else if (c.status == 3) {
      EXPECT_NE(r.err.find("not UTF-8"), std::string::npos) << r.err;
    } else {
      // A missing key, status 1, is also silent here; its status alone tells of it.
      EXPECT_EQ(r.err, "");
    }
    // Checked for refused commands too: they must leave the seeded entries as they were.
    EXPECT_EQ(State(path), c.state);
  }
}

TEST(StoreCommandTest, StoreProblemsReachErr) {
  TempDir dir;
  // The parent folder does not exist, so no store can be created there.
  const std::string unopenable = dir / "missing-dir/progress.db";
  Result r = RunStore(unopenable, {"set", "level", "1"});
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.err.find(unopenable), std::string::npos) << r.err;

  // Reading a broken store reports it and leaves it for whoever looks into it; a write moves
  // it aside as the game would.
  const std::string junk = dir / "junk.db";
  std::ofstream(junk) << "not a store";
  for (const char* command : {"get", "dump"}) {
    // Comparing with a std::string compares the text; two plain char pointers would compare
    // addresses.
    r = RunStore(junk, command == std::string("get") ? std::vector<std::string>{"get", "level"}
                                                     : std::vector<std::string>{"dump"});
    EXPECT_EQ(r.status, 3) << command;
    EXPECT_NE(r.err.find(junk), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(junk + ".corrupt-1")) << command;
  }
  // The write succeeds, so the status is 0 although standard error has something to say.
  r = RunStore(junk, {"set", "level", "4"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find(junk + ".corrupt-1"), std::string::npos) << r.err;
  EXPECT_EQ(RunStore(junk, {"get", "level"}).out, "4\n");
}

// The FILE is a file name however it starts: what SQLite would read as a URI is written and
// read back as a file of that name.
TEST(StoreCommandTest, FileIsAFileNameNeverAUri) {
  TempDir dir;
  const fs::path before = fs::current_path();
  // The names must be relative: SQLite takes a name for a URI only when it begins with "file:",
  // and an absolute path would not.
  fs::current_path(dir.Path());
  // Read as a URI, the first name would be a database in memory, and the value would be gone by
  // the next command.
  for (const std::string file : {"file:p.db?mode=memory", "file:q.db"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(RunStore(file, {"set", "DLevel", "5"}).status, 0);
    EXPECT_EQ(RunStore(file, {"get", "DLevel"}).out, "5\n");
    EXPECT_TRUE(fs::is_regular_file(dir / file));
  }
  // The working folder belongs to the whole process, so later tests would otherwise start in a
  // removed one.
  fs::current_path(before);
}

// A store on read-only media, or kept read-only as evidence, can still be looked at.
TEST(StoreCommandTest, ReadsAReadOnlyStore) {
  TempDir dir;
  const std::string path = dir / "progress.db";
  Seed(path);
  // Set after seeding, which has to write. The folder is closed as well, since SQLite puts its
  // journal files beside the store.
  test::ReadOnly file(path), folder(dir.Path());
  EXPECT_EQ(RunStore(path, {"dump"}).out, kDump);
  const Result got = RunStore(path, {"get", "level"});
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.out, "3\n");
  // Permission bits do not stop root, so the refused write is expected only where the protection
  // holds.
  if (file.Holds()) {
    EXPECT_EQ(RunStore(path, {"set", "level", "4"}).status, 3);
  }
  // Looking into a store that does not exist finds no key, status 1 and not 3, and must not create
  // the file.
  const Result absent = RunStore(dir / "absent.db", {"get", "level"});
  EXPECT_EQ(absent.status, 1);
  EXPECT_FALSE(fs::exists(dir / "absent.db"));
}

}  // namespace
}  // namespace wob
