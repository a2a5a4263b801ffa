/*
 * Plays the game with a bot once per seed, in parallel child processes, and turns their records
 * into JSON, CSV, an HTML report and a table on the output stream. RunPlaytest checks the options,
 * lets RunAll fork and wait for the children, then reads the files they left. A child reports its
 * progress through shared memory, its records through a file and its outcome through its exit
 * status. The statistics are gathered only after RunAll has returned.
 */
#include "app/PlaytestCommand.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/HtmlPage.h"
#include "app/PlaytestRecorder.h"
#include "app/PlaytestStats.h"
#include "app/SimCommand.h"
#include "platform/Engine.h"
#include "platform/Time.h"

namespace wob {
namespace {

namespace fs = std::filesystem;

// How long the parent sleeps when no child has ended since the last look.
constexpr auto kPoll = std::chrono::milliseconds(100);
constexpr int kBarWidth = 40;
// Game time per step, used for the report's title: 9000 steps read as 180.0 s.
constexpr double kStepSeconds = 0.02;

// The status starts at -1, so a run that never started counts as failed in RunPlaytest.
struct Run {
  int seed = 0;
  pid_t pid = -1;
  int status = -1;  // exit status once done
  bool done = false;
};

// With out "o", seed 3 and ".db" this is o/runs/seed-3.db; the seed in the name keeps parallel
// runs apart.
std::string RunFile(const PlaytestOptions& o, int seed, const std::string& ext) {
  return (fs::path(o.out) / "runs" / ("seed-" + std::to_string(seed) + ext)).string();
}

// A run's store starts as the given one or as nothing; an older playtest's files go first.
bool PrepareStore(const PlaytestOptions& o, int seed, std::string* error) {
  const std::string db = RunFile(o, seed, ".db");
  std::error_code ec;
  // The -wal and -shm files are SQLite's companions of a database; an old one must not lie beside
  // a new store. A file that is not there is no error for remove.
  for (const char* ext : {".db", ".db-wal", ".db-shm", ".sdk.db", ".sdk.db-wal", ".sdk.db-shm"})
    fs::remove(RunFile(o, seed, ext), ec);
  // copy_file refuses to overwrite by default, so the removal above has to come first.
  if (!o.store.empty() && !fs::copy_file(o.store, db, ec)) {
    *error = "cannot copy " + o.store + ": " + ec.message();
    return false;
  }
  return true;
}

// The child's whole life: one sim with the recorder attached.
[[noreturn]] void RunChild(const PlaytestOptions& o, int seed, int* progress) {
  const int log = open(RunFile(o, seed, ".log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (log >= 0) {
    // Both streams go to the run's log, so parallel runs do not write over the parent's progress
    // bar. If the log cannot be opened they stay as inherited.
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    close(log);
  }
  std::ofstream records(RunFile(o, seed, ".jsonl"));
  PlaytestRecorder recorder(records);
  SimOptions sim;
  sim.data = o.data;
  sim.seed = static_cast<uint64_t>(seed);
  sim.steps = o.steps;
  sim.store = RunFile(o, seed, ".db");
  sim.bot = o.bot;
  sim.onStart = [&](Engine& engine) { recorder.Attach(engine); };
  sim.onFrame = [&](Engine& engine) {
    recorder.Frame(engine);
    *progress = engine.GetTime().StepCount();
  };
  int status = RunSim(sim);
  // Closed by hand because _exit runs no destructors; closing also flushes, so a full disk shows
  // in the check below. That check turns only a success into a failure and keeps any other status.
  records.close();
  if (!records && status == 0) status = 1;
  // _exit does not flush stdio, so this does. A plain exit would also run the exit handlers and
  // static destructors copied from the parent.
  std::fflush(nullptr);
  _exit(status);
}

// On a terminal one line is redrawn in place; otherwise each finished run gets its own line, which
// suits a log file.
class ProgressBar {
 public:
  ProgressBar(std::ostream& err, bool live) : err_(err), live_(live) {}
  void Draw(double fraction, int done, int total) {
    if (!live_) return;
    // The fraction must stay within 0..1: above 1 the count of dots would turn negative and become
    // a huge string length. RunAll caps each run's progress at the step count for this.
    const int filled = static_cast<int>(fraction * kBarWidth);
    err_ << "\rplaytest [" << std::string(filled, '#') << std::string(kBarWidth - filled, '.')
         << "] " << static_cast<int>(fraction * 100) << " %  " << done << "/" << total << " runs"
         << std::flush;
  }
  void Finished(const Run& run, int done, int total) {
    if (live_) return;
    err_ << "playtest: seed " << run.seed << " done (" << done << "/" << total << ")\n";
  }
  void End() {
    if (live_) err_ << '\n';
  }

 private:
  std::ostream& err_;
  bool live_;
};

// Runs every seed, at most `jobs` at once. False when a run could not be started.
bool RunAll(const PlaytestOptions& o, std::vector<Run>& runs, std::ostream& err) {
  const size_t bytes = sizeof(int) * runs.size();
  // One int per run. A shared mapping survives fork as the same memory, so the parent sees what
  // the children write; ordinary memory would be copied.
  void* shared = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    err << "playtest: cannot share progress with the runs\n";
    return false;
  }
  int* progress = static_cast<int*>(shared);
  std::fill(progress, progress + runs.size(), 0);
  // hardware_concurrency may return 0 when it does not know, hence the lower bound of 1.
  const int jobs =
      o.jobs > 0 ? o.jobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  ProgressBar bar(err, isatty(STDERR_FILENO));
  size_t next = 0;
  int running = 0, done = 0;
  bool started = true;
  const int total = static_cast<int>(runs.size());
  while (done < total && started) {
    while (running < jobs && next < runs.size()) {
      Run& run = runs[next];
      std::string error;
      if (!PrepareStore(o, run.seed, &error)) {
        err << "playtest: seed " << run.seed << ": " << error << '\n';
        // Counted as done so that the loop can end, while its status stays -1 and marks it as
        // failed.
        run.done = true;
        ++done;
        ++next;
        continue;
      }
      // Text still in a buffer at the fork would be copied into the child and could be written
      // twice.
      std::fflush(nullptr);
      err.flush();
      run.pid = fork();
      // RunChild does not return, so only the parent goes on past this line. The child gets the
      // address of its own slot.
      if (run.pid == 0) RunChild(o, run.seed, progress + next);
      if (run.pid < 0) {
        err << "playtest: cannot start a run: " << std::strerror(errno) << '\n';
        started = false;
        break;
      }
      ++running;
      ++next;
    }
    int status = 0;
    // Does not block: 0 means that children are running but none has ended.
    const pid_t pid = waitpid(-1, &status, WNOHANG);
    if (pid > 0) {
      for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].pid != pid) continue;
        runs[i].done = true;
        // A child killed by a signal gets 128 plus its number, as in a shell: signal 9 gives 137.
        runs[i].status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // A run that ended early still counts as full, so the bar can reach its end.
        progress[i] = o.steps;
        --running;
        ++done;
        bar.Finished(runs[i], done, total);
      }
      // Looks again without sleeping, so a free place is filled at once and other ended children
      // are collected.
      continue;
    }
    // No child can be waited for although some are counted as running; leaving avoids an endless
    // loop.
    if (pid < 0 && running > 0) break;
    long sum = 0;
    for (size_t i = 0; i < runs.size(); ++i) sum += std::min(progress[i], o.steps);
    // Four runs of 1000 steps at 1000, 500, 0 and 0 give 1500 / 4000 = 0.375, which fills 15 of
    // the 40 places.
    bar.Draw(static_cast<double>(sum) / (static_cast<double>(o.steps) * total), done, total);
    std::this_thread::sleep_for(kPoll);
  }
  // Whatever was started is waited for, even after a failed start.
  for (Run& run : runs) {
    if (run.pid > 0 && !run.done) {
      int status = 0;
      waitpid(run.pid, &status, 0);
      run.done = true;
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  }
  bar.End();
  munmap(shared, bytes);
  return started;
}

std::vector<nlohmann::json> ReadRecords(const std::string& path) {
  std::vector<nlohmann::json> records;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // With exceptions off, a line that does not parse gives a value that is no object, so a record
    // cut short by a crash is skipped.
    nlohmann::json r = nlohmann::json::parse(line, nullptr, false);
    if (r.is_object()) records.push_back(std::move(r));
  }
  return records;
}

// A negative number stands for no value and becomes a dash; 12.34 becomes 12.3. It formats mean
// attempts as well as times.
std::string Seconds(double s) {
  if (s < 0) return "-";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", s);
  return buf;
}

// The cells must keep the order of Header. Only stages of this playtest get a row; one that the
// other lacks shows dashes in the last two columns.
std::vector<std::vector<std::string>> Rows(const PlaytestStats& stats, const Summaries* other) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& [stage, s] : stats.stages) {
    std::vector<std::string> row = {
        std::to_string(stage),   std::to_string(s.runs),    std::to_string(s.clears),
        std::to_string(s.fails), Seconds(s.AttemptsMean()), std::to_string(s.AttemptsMax()),
        Seconds(s.ClearTime(0)), Seconds(s.ClearTime(0.5)), Seconds(s.ClearTime(1))};
    if (other) {
      auto it = other->find(stage);
      row.push_back(it == other->end() ? "-" : Seconds(it->second.attemptsMean));
      row.push_back(it == other->end() ? "-" : Seconds(it->second.clearMedian));
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> Header(bool compare) {
  std::vector<std::string> h = {"stage",       "runs",        "clears",
                                "fails",       "attempts",    "most attempts",
                                "clear s min", "clear s med", "clear s max"};
  if (compare) {
    h.push_back("other: attempts");
    h.push_back("other: clear s med");
  }
  return h;
}

// Each stage adds one entry to the labels and to each series in use, so that the same index means
// the same stage; -1 fills in for a stage the other playtest lacks.
void AddCharts(HtmlPage& page, const PlaytestStats& stats, const Summaries* other,
               const std::string& name, const std::string& otherName) {
  std::vector<std::string> labels;
  HtmlPage::Series clear{name, {}}, attempts{name, {}};
  HtmlPage::Series clearOther{otherName, {}}, attemptsOther{otherName, {}};
  std::vector<HtmlPage::Strip> strips;
  for (const auto& [stage, s] : stats.stages) {
    labels.push_back(std::to_string(stage));
    clear.values.push_back(s.ClearTime(0.5));
    attempts.values.push_back(s.AttemptsMean());
    if (other) {
      auto it = other->find(stage);
      clearOther.values.push_back(it == other->end() ? -1 : it->second.clearMedian);
      attemptsOther.values.push_back(it == other->end() ? -1 : it->second.attemptsMean);
    }
    strips.push_back({"stage " + std::to_string(stage), s.failAt});
  }
  std::vector<HtmlPage::Series> clears = {clear}, tries = {attempts};
  if (other) {
    clears.push_back(clearOther);
    tries.push_back(attemptsOther);
  }
  page.BarChart("Median clear time per stage", labels, clears, "s");
  page.BarChart("Attempts per stage (mean)", labels, tries, "attempts");
  page.StripMap("Where on the course the fails happened", "start", "goal", strips);
}

bool WriteFile(const std::string& path, const std::string& text, std::ostream& err) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Closing flushes the text, so the test after it also catches a late write error.
  out.close();
  if (!out) err << "playtest: cannot write " << path << '\n';
  return static_cast<bool>(out);
}

// Returns the first problem found, or an empty string. It runs before any folder is made, and
// RunAll relies on its lower bounds for seeds and steps: it divides by the steps.
std::string UsageProblem(const PlaytestOptions& o) {
  if (o.out.empty()) return "--out DIR is required";
  if (o.bot != "person" && o.bot != "expert") return "--bot is person or expert";
  if (o.seeds < 1) return "--seeds must be at least 1";
  if (o.steps < 1) return "--steps must be at least 1";
  if (!o.store.empty() && !fs::is_regular_file(o.store)) return "no store file " + o.store;
  if (!o.compare.empty() && !fs::is_regular_file(fs::path(o.compare) / "stages.json"))
    return "no stages.json in " + o.compare;
  return {};
}

}  // namespace

// Returns 0 when all runs finished, 1 when a run failed or could not start, and 2 for bad options
// or output that cannot be written.
int RunPlaytest(const PlaytestOptions& o, std::ostream& out, std::ostream& err) {
  if (std::string problem = UsageProblem(o); !problem.empty()) {
    err << "playtest: " << problem << '\n';
    return 2;
  }
  std::error_code ec;
  fs::create_directories(fs::path(o.out) / "runs", ec);
  if (ec) {
    err << "playtest: cannot make " << o.out << "/runs: " << ec.message() << '\n';
    return 2;
  }
  std::vector<Run> runs(static_cast<size_t>(o.seeds));
  for (int i = 0; i < o.seeds; ++i) runs[static_cast<size_t>(i)].seed = i + 1;
  const bool started = RunAll(o, runs, err);

  PlaytestStats stats;
  int failed = 0;
  for (const Run& run : runs) {
    if (run.status != 0) {
      ++failed;
      err << "playtest: seed " << run.seed << " did not finish (status " << run.status << "), see "
          << RunFile(o, run.seed, ".log") << '\n';
    }
    // A failed run's records count too, as far as they go.
    stats.AddRun(ReadRecords(RunFile(o, run.seed, ".jsonl")));
  }

  Summaries other;
  std::string otherName;
  if (!o.compare.empty()) {
    // Read before the new stages.json is written, so comparing with the output folder itself still
    // shows the earlier numbers.
    std::ifstream in(fs::path(o.compare) / "stages.json");
    other = SummariesFromJson(nlohmann::json::parse(in, nullptr, false));
    otherName = fs::path(o.compare).filename().string();
    // A path with a trailing slash has an empty file name, so the whole path serves as the name.
    if (otherName.empty()) otherName = o.compare;
  }
  const Summaries* compare = o.compare.empty() ? nullptr : &other;
  const std::string name = o.bot + " bot";
  HtmlPage page("Wobbalon playtest: " + name + ", " + std::to_string(o.seeds) + " runs of " +
                Seconds(o.steps * kStepSeconds) + " s");
  page.Paragraph("Each run starts " +
                 (o.store.empty() ? std::string("from a fresh store") : "from " + o.store) +
                 (compare ? "; the other columns and bars are " + o.compare : "") + ".");
  page.Table(Header(compare), Rows(stats, compare));
  AddCharts(page, stats, compare, name, otherName);

  // The CSV is tried only if the JSON was written; the HTML report is tried in either case.
  bool wrote =
      WriteFile((fs::path(o.out) / "stages.json").string(), stats.Json().dump(2) + "\n", err) &&
      WriteFile((fs::path(o.out) / "stages.csv").string(), stats.Csv(), err);
  std::string error;
  if (!page.Write((fs::path(o.out) / "report.html").string(), &error)) {
    err << "playtest: " << error << '\n';
    wrote = false;
  }
  for (const std::string& h : Header(compare)) out << h << '\t';
  out << '\n';
  for (const auto& row : Rows(stats, compare)) {
    for (const std::string& cell : row) out << cell << '\t';
    out << '\n';
  }
  // Output that could not be written outranks failed runs in the exit status.
  if (!wrote) return 2;
  return started && failed == 0 ? 0 : 1;
}

}  // namespace wob
