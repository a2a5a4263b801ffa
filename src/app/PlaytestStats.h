#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace wob {

// What one stage came to over a playtest's runs. A visit is one run's stay on the stage,
// from its first start to its clear or the end of the run.
struct StageStats {
  int stage = 0;
  int runs = 0;  // visits
  int clears = 0;
  int fails = 0;
  int restarts = 0;
  std::vector<int> attempts;       // per visit, cleared or not
  std::vector<double> clearTimes;  // seconds from a visit's first start to its clear
  std::vector<double> failAt;      // how far along the course each fail came, 0 to 1
  std::vector<int> levels;         // the levels it was played as

  double AttemptsMean() const;
  int AttemptsMax() const;
  double AttemptsMedian() const;
  double ClearTime(double quantile) const;  // -1 with no clear
};

// The figures of a stage that two playtests are compared by.
struct StageSummary {
  int runs = 0, clears = 0, fails = 0;
  double attemptsMean = 0;
  double clearMedian = -1;  // -1 with no clear
};
using Summaries = std::map<int, StageSummary>;

// Reads a playtest's stages.json back; objects without a stage are left out.
Summaries SummariesFromJson(const nlohmann::json& list);

struct PlaytestStats {
  std::map<int, StageStats> stages;

  // Adds one run's records, as PlaytestRecorder wrote them, in order.
  void AddRun(const std::vector<nlohmann::json>& records);

  nlohmann::ordered_json Json() const;  // a list, one object per stage
  std::string Csv() const;
  Summaries Summarise() const;
};

}  // namespace wob
