// A game operation that changes several keys must land whole: killed at any write of it, the
// store holds either everything from before or everything from after.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>

#include "TempDir.h"
#include "game/GameContext.h"
#include "game/player/PlayerController.h"
#include "platform/Store.h"

namespace wob {
namespace {

using test::GameContext;

// An SQLite VFS over the system's own that kills the process just before its N-th file write,
// as a phone killing the game in the middle of saving would.
class KillingVfs {
 public:
  // Registered as the default VFS, so stores opened later pass through it without naming it.
  // Everything not replaced here stays as copied from the system's VFS. It runs once, since a
  // second call would take this VFS for the system's and forward to itself.
  static void Install() {
    static bool done = false;
    if (done) return;
    done = true;
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.zName = "killing";
    // SQLite allocates this many bytes per open file: the wrapper first, then the room the
    // system's VFS needs for its own handle.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
    vfs_.xOpen = &Open;
    sqlite3_vfs_register(&vfs_, 1);
  }
  // Writes left before the kill; negative: never.
  static inline int writesLeft = -1;

 private:
  // base has to stay the first member, because SQLite hands back a sqlite3_file pointer that is
  // cast to File.
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
    File* file = reinterpret_cast<File*>(f);
    // The real handle lives directly behind the wrapper in the same allocation, so it needs no
    // freeing of its own.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so it stays null
    // unless the real file has methods to forward to.
    file->base.pMethods = nullptr;
    const int rc = base_->xOpen(base_, name, file->real, flags, out);
    if (file->real->pMethods) {
      realMethods_ = file->real->pMethods;
      // Copying keeps iVersion, which tells SQLite which of the later shared-memory and fetch
      // methods it may call.
      methods_ = *realMethods_;
      // Lambdas without captures convert to the C function pointers SQLite expects; each finds its
      // real file through the handle it is given.
      methods_.xClose = [](sqlite3_file* g) { return Real(g)->pMethods->xClose(Real(g)); };
      methods_.xRead = [](sqlite3_file* g, void* b, int n, sqlite3_int64 o) {
        return Real(g)->pMethods->xRead(Real(g), b, n, o);
      };
      methods_.xWrite = [](sqlite3_file* g, const void* b, int n, sqlite3_int64 o) {
        // SIGKILL cannot be caught, so no destructor or rollback runs. With writesLeft at 2, two
        // writes pass and the third kills; a negative count meets neither condition.
        if (writesLeft == 0) raise(SIGKILL);
        if (writesLeft > 0) --writesLeft;
        return Real(g)->pMethods->xWrite(Real(g), b, n, o);
      };
      methods_.xTruncate = [](sqlite3_file* g, sqlite3_int64 n) {
        return Real(g)->pMethods->xTruncate(Real(g), n);
      };
      methods_.xSync = [](sqlite3_file* g, int fl) {
        return Real(g)->pMethods->xSync(Real(g), fl);
      };
      methods_.xFileSize = [](sqlite3_file* g, sqlite3_int64* n) {
        return Real(g)->pMethods->xFileSize(Real(g), n);
      };
      methods_.xLock = [](sqlite3_file* g, int l) { return Real(g)->pMethods->xLock(Real(g), l); };
      methods_.xUnlock = [](sqlite3_file* g, int l) {
        return Real(g)->pMethods->xUnlock(Real(g), l);
      };
      methods_.xCheckReservedLock = [](sqlite3_file* g, int* r) {
        return Real(g)->pMethods->xCheckReservedLock(Real(g), r);
      };
      methods_.xFileControl = [](sqlite3_file* g, int op, void* a) {
        return Real(g)->pMethods->xFileControl(Real(g), op, a);
      };
      methods_.xSectorSize = [](sqlite3_file* g) {
        return Real(g)->pMethods->xSectorSize(Real(g));
      };
      methods_.xDeviceCharacteristics = [](sqlite3_file* g) {
        return Real(g)->pMethods->xDeviceCharacteristics(Real(g));
      };
      methods_.xShmMap = [](sqlite3_file* g, int i, int sz, int ext, void volatile** p) {
        return Real(g)->pMethods->xShmMap(Real(g), i, sz, ext, p);
      };
      methods_.xShmLock = [](sqlite3_file* g, int off, int n, int fl) {
        return Real(g)->pMethods->xShmLock(Real(g), off, n, fl);
      };
      methods_.xShmBarrier = [](sqlite3_file* g) { Real(g)->pMethods->xShmBarrier(Real(g)); };
      methods_.xShmUnmap = [](sqlite3_file* g, int del) {
        return Real(g)->pMethods->xShmUnmap(Real(g), del);
      };
      methods_.xFetch = [](sqlite3_file* g, sqlite3_int64 o, int n, void** p) {
        return Real(g)->pMethods->xFetch(Real(g), o, n, p);
      };
      methods_.xUnfetch = [](sqlite3_file* g, sqlite3_int64 o, void* p) {
        return Real(g)->pMethods->xUnfetch(Real(g), o, p);
      };
      file->base.pMethods = &methods_;
    }
    return rc;
  }

  static inline sqlite3_vfs* base_ = nullptr;
  static inline sqlite3_vfs vfs_{};
  static inline const sqlite3_io_methods* realMethods_ = nullptr;
  // Static because every wrapped file points to this table for as long as it is open.
  static inline sqlite3_io_methods methods_{};
};

using Keys = std::map<std::string, std::string>;

// Numbers become text so that one map holds both kinds of entry and whole stores compare with ==.
Keys Contents(const std::string& path) {
  Keys keys;
  for (const StoreEntry& e : Store::Open(path)->All())
    keys[e.key] = e.isString ? e.stringValue : std::to_string(e.intValue);
  return keys;
}

std::string Show(const Keys& keys) {
  std::string out;
  for (const auto& [k, v] : keys) out += k + "=" + v + " ";
  return out;
}

struct Operation {
  const char* name;
  const char* scene;
  Keys before;  // set in the store ahead of the launch
  std::function<void(GameContext&)> run;
  Keys changed;  // the keys the operation changes, with their values afterwards
};

TEST(TornWrite, AKillAtAnyWriteLeavesTheOldOrTheNewProgress) {
  // The whole store is compared, so the keys a launch fills in by itself are set ahead and belong
  // to both states.
  const Keys launched = {{"isSegmented", "1"}, {"UserSegment", "A"}, {"Skin", "0"}};
  const std::vector<Operation> operations = {
      {"clear that jumps from 7 to 10",
       "Flow",
       {{"DLevel", "6"}, {"SLevel", "6"}, {"TextLevel", "6"}, {"FailCount", "3"}, {"RCount", "4"}},
       [](GameContext& h) { h.Get<PlayerController>("Figure").OnComp(); },
       {{"DLevel", "10"},
        {"SLevel", "10"},
        {"TextLevel", "7"},
        {"FailCount", "0"},
        {"RCount", "0"}}},
      {"clear of the last stage",
       "Flow",
       {{"DLevel", "12"},
        {"SLevel", "31"},
        {"TextLevel", "31"},
        {"isNewMat", "2"},
        {"FailCount", "1"},
        {"RCount", "2"}},
       [](GameContext& h) { h.Get<PlayerController>("Figure").OnComp(); },
       {{"DLevel", "13"},
        {"SLevel", "32"},
        {"TextLevel", "32"},
        {"isNewMat", "0"},
        {"FailCount", "0"},
        {"RCount", "0"}}},
      {"restart that offers an ad",
       "Flow",
       {{"RetryCount", "1"}},
       [](GameContext& h) { h.Get<PlayerController>("Figure").Restart(); },
       {{"RetryCount", "0"}}},
  };
  KillingVfs::Install();
  for (const Operation& op : operations) {
    SCOPED_TRACE(op.name);
    Keys old = launched;
    for (const auto& [k, v] : op.before) old[k] = v;
    // For the first operation DLevel is 6 in old and 10 in fresh, while UserSegment, which it does
    // not change, is A in both.
    Keys fresh = old;
    for (const auto& [k, v] : op.changed) fresh[k] = v;

    int kills = 0;
    bool finished = false;
    // An operation of five writes is killed for killAt 0 to 4 and finishes at 5, which ends the
    // loop. The cap of 400 stops one that never finishes.
    for (int killAt = 0; killAt < 400 && !finished; ++killAt) {
      SCOPED_TRACE("killed before write " + std::to_string(killAt));
      // A new directory per attempt, so nothing left by the previous kill is carried over.
      test::TempDir dir;
      const std::string path = dir / "progress.db";
      {
        // Closed again at the end of this block, before the fork: an SQLite connection must not be
        // carried into a child process.
        auto store = Store::Open(path);
        for (const auto& [k, v] : old) {
          if (k == "UserSegment") {
            store->SetString(k, v);
          } else {
            store->SetInt(k, std::stoi(v));
          }
        }
      }
      // The kill takes the whole process, so the game runs in a child and the parent stays to
      // inspect the file.
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        try {
          GameContext h(test::kGameFixtures, "", path);
          h.Load(op.scene);
          h.Frames(1);
          // Armed only after the scene has loaded, so the count covers the operation's writes and
          // not those of the launch.
          KillingVfs::writesLeft = killAt;
          op.run(h);
          // Disarmed before the context is destroyed, so writes made while closing are not
          // counted.
          KillingVfs::writesLeft = -1;
        } catch (...) {
          _exit(2);
        }
        // Leaves without the exit handlers and buffered output inherited from the parent's test
        // run.
        _exit(0);
      }
      int status = 0;
      // The store may be opened only after the child has ended; until then it could still hold
      // locks or write.
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      // Opening the store also lets SQLite undo or complete what the killed process left, as the
      // next launch would.
      const Keys after = Contents(path);
      if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
        ++kills;
        EXPECT_TRUE(after == old || after == fresh) << "torn: " << Show(after);
      } else {
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        // Compared as text so that a failure prints both stores in full.
        EXPECT_EQ(Show(after), Show(fresh));
        finished = true;
      }
    }
    EXPECT_TRUE(finished);
    // Without a write the child would finish at killAt 0 and the loop would have tested nothing.
    EXPECT_GE(kills, 1) << "the operation wrote nothing";
  }
}

}  // namespace
}  // namespace wob
