#pragma once

#include <ostream>
#include <string>

namespace wob {

struct PlaytestOptions {
  std::string bot = "person";  // person | expert
  int seeds = 12;
  int steps = 15000;
  std::string store;  // empty: every run starts from a fresh store; else from a copy of this
  std::string out;    // the report folder, required
  std::string data = WOB_DATA_DIR;
  std::string compare;  // another playtest's folder to set beside this one
  int jobs = 0;         // 0: one run per core
};

// `wobbalon playtest`: the bot plays `seeds` runs of `steps` steps in parallel, one process a
// seed, each deterministic for its seed. Writes stages.csv, stages.json and report.html into
// `out`, with each run's store, analytics file, log and records under out/runs/. Returns the
// exit status: 0 done, 1 a run failed (the report holds the others), 2 wrong usage.
int RunPlaytest(const PlaytestOptions& options, std::ostream& out, std::ostream& err);

}  // namespace wob
