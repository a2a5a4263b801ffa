// How fast `wobbalon report` reads analytics: one install with a million events, and a
// thousand installs of a thousand events each.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ReportCommand.h"
#include "backends/local/LocalSdkDatabase.h"

namespace wob {
namespace {

namespace fs = std::filesystem;

// The game's own schema, then `events` stage events in one transaction: a start, a clear or a
// fail in turn over levels 1-30, each with four parameters.
void Fill(const std::string& path, int events, const char* segment) {
  { LocalSdkDatabase schema(path, events + 1); }
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  const std::string n = std::to_string(events);
  const std::string sql =
      "BEGIN;"
      "WITH RECURSIVE i(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM i WHERE k < " +
      n +
      ")"
      " INSERT INTO events(id, run, step, time, name, params) SELECT k, 1, k, k * 0.02,"
      " CASE k % 3 WHEN 0 THEN 'Stage_Start' WHEN 1 THEN 'Stage_Clear' ELSE 'Stage_Fail' END,"
      " '[]' FROM i;"
      // As the game writes them: an event's parameters one after another.
      "INSERT INTO event_params SELECT e.id, p.k, CASE p.k WHEN 0 THEN 'User_Segment'"
      " WHEN 1 THEN 'Stage' WHEN 2 THEN 'isSkin' ELSE 'Skin' END,"
      " CASE p.k WHEN 0 THEN '" +
      std::string(segment) +
      "' WHEN 1 THEN 1 + e.id % 30 ELSE 0 END"
      " FROM events e, (SELECT 0 AS k UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3) p"
      " ORDER BY e.id, p.k;"
      "COMMIT;";
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

class Files {
 public:
  Files(int count, int events) {
    std::string pattern = (fs::temp_directory_path() / "wob-report-bench-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    for (int i = 0; i < count; ++i) {
      paths_.push_back((dir_ / ("install-" + std::to_string(i) + ".sdk.db")).string());
      Fill(paths_.back(), events, i % 2 ? "B" : "A");
    }
  }
  ~Files() { fs::remove_all(dir_); }
  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  fs::path dir_;
  std::vector<std::string> paths_;
};

void ReadAll(benchmark::State& state, const Files& files) {
  const AdUnits units;
  for (auto _ : state) {
    Funnel f = ReadFunnel(files.Paths(), units);
    benchmark::DoNotOptimize(f.all.stages.size());
    if (f.files != static_cast<int>(files.Paths().size()))
      state.SkipWithError("a file was left out");
  }
}

void BM_ReportMillionEvents(benchmark::State& state) {
  static const Files files(1, 1000000);
  ReadAll(state, files);
}
BENCHMARK(BM_ReportMillionEvents)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReportThousandInstalls(benchmark::State& state) {
  static const Files files(1000, 1000);
  ReadAll(state, files);
}
BENCHMARK(BM_ReportThousandInstalls)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace wob

BENCHMARK_MAIN();
