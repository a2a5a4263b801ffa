/*
 * Folds the records of many runs into figures per stage and writes them as JSON, CSV or a short
 * summary. AddRun is called once a run and adds to the shared map of stages; the writers only read
 * it, so they can be called in any order once the runs are in. A negative figure means there is no
 * value, and it becomes null in the JSON and an empty field in the CSV.
 */
#include "app/PlaytestStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace wob {
namespace {

// Interpolates between the two nearest sorted values. For 2, 4, 10, 20 and q 0.5 the position is
// 1.5, halfway from 4 to 10, which gives 7. The list is taken by value because it is sorted here;
// an empty one gives -1.
double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const double at = q * static_cast<double>(v.size() - 1);
  const size_t lo = static_cast<size_t>(std::floor(at));
  const size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

// Rounds to two decimals, so 3.14159 is written as 3.14.
nlohmann::json OrNull(double v) {
  return v < 0 ? nlohmann::json(nullptr) : nlohmann::json(std::round(v * 100) / 100);
}

std::string CsvNumber(double v) {
  if (v < 0) return "";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

}  // namespace

double StageStats::AttemptsMean() const {
  if (attempts.empty()) return 0;
  return std::accumulate(attempts.begin(), attempts.end(), 0.0) /
         static_cast<double>(attempts.size());
}

int StageStats::AttemptsMax() const {
  return attempts.empty() ? 0 : *std::max_element(attempts.begin(), attempts.end());
}

// With no visit closed this is -1, where the mean and the maximum are 0.
double StageStats::AttemptsMedian() const {
  return Quantile(std::vector<double>(attempts.begin(), attempts.end()), 0.5);
}

double StageStats::ClearTime(double quantile) const {
  return Quantile(clearTimes, quantile);
}

// Walks the records with at most one visit open. Start, fail, start, clear on stage 3 make one
// visit with two attempts, one fail and one clear. Records that don't belong to the open visit's
// stage are passed over, unless they are starts.
void PlaytestStats::AddRun(const std::vector<nlohmann::json>& records) {
  StageStats* visit = nullptr;
  int visitStage = 0, attempts = 0;
  double firstStart = 0;
  // Does nothing when no visit is open, so it can be called before a new visit and again at the
  // end.
  auto close = [&] {
    if (visit) visit->attempts.push_back(attempts);
    visit = nullptr;
  };
  for (const nlohmann::json& r : records) {
    const std::string kind = r.value("kind", "");
    const int stage = r.value("stage", 0);
    const double time = r.value("time", 0.0);
    if (stage <= 0) continue;
    if (kind == "start") {
      // A start on the stage of the open visit is one more attempt. After a clear no visit is
      // open, so the same stage started again counts as a new one.
      if (!visit || visitStage != stage) {
        close();
        // The pointer stays good while other stages are added, since a map doesn't move its
        // elements.
        visit = &stages[stage];
        visit->stage = stage;
        ++visit->runs;
        visit->levels.push_back(r.value("level", 0));
        visitStage = stage;
        attempts = 0;
        firstStart = time;
      }
      ++attempts;
    } else if (visit && stage == visitStage) {
      if (kind == "fail") {
        ++visit->fails;
        // A fail recorded before the course was known has no progress, so `failAt` can be shorter
        // than `fails`.
        if (r.contains("progress")) visit->failAt.push_back(r["progress"].get<double>());
      } else if (kind == "restart") {
        ++visit->restarts;
      } else if (kind == "clear") {
        ++visit->clears;
        // Failed attempts are part of the time: starts at 10 and 25 and a clear at 40 give 30
        // seconds.
        visit->clearTimes.push_back(time - firstStart);
        close();
      }
    }
  }
  // A run that ends in the middle of a stage still has its attempts counted.
  close();
}

nlohmann::ordered_json PlaytestStats::Json() const {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& [stage, s] : stages) {
    std::vector<double> at = s.failAt;
    for (double& a : at) a = std::round(a * 1000) / 1000;
    std::vector<int> levels = s.levels;
    std::sort(levels.begin(), levels.end());
    // unique drops only neighbours that are equal, hence the sort before it.
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    list.push_back({{"stage", stage},
                    {"runs", s.runs},
                    {"clears", s.clears},
                    {"fails", s.fails},
                    {"restarts", s.restarts},
                    {"attempts_mean", std::round(s.AttemptsMean() * 100) / 100},
                    {"attempts_median", OrNull(s.AttemptsMedian())},
                    {"attempts_max", s.AttemptsMax()},
                    {"clear_s_min", OrNull(s.ClearTime(0))},
                    {"clear_s_median", OrNull(s.ClearTime(0.5))},
                    {"clear_s_max", OrNull(s.ClearTime(1))},
                    {"fail_progress", at},
                    {"levels", levels}});
  }
  return list;
}

std::string PlaytestStats::Csv() const {
  std::string csv =
      "stage,runs,clears,fails,restarts,attempts_mean,attempts_median,attempts_max,clear_s_min,"
      "clear_s_median,clear_s_max,fail_progress\n";
  for (const auto& [stage, s] : stages) {
    std::string at;
    // Spaces keep the whole list inside one CSV field.
    for (double a : s.failAt) at += (at.empty() ? "" : " ") + CsvNumber(a);
    csv += std::to_string(stage) + "," + std::to_string(s.runs) + "," + std::to_string(s.clears) +
           "," + std::to_string(s.fails) + "," + std::to_string(s.restarts) + "," +
           CsvNumber(s.AttemptsMean()) + "," + CsvNumber(s.AttemptsMedian()) + "," +
           std::to_string(s.AttemptsMax()) + "," + CsvNumber(s.ClearTime(0)) + "," +
           CsvNumber(s.ClearTime(0.5)) + "," + CsvNumber(s.ClearTime(1)) + "," + at + "\n";
  }
  return csv;
}

Summaries PlaytestStats::Summarise() const {
  Summaries out;
  for (const auto& [stage, s] : stages)
    out[stage] = {s.runs, s.clears, s.fails, s.AttemptsMean(), s.ClearTime(0.5)};
  return out;
}

Summaries SummariesFromJson(const nlohmann::json& list) {
  Summaries out;
  if (!list.is_array()) return out;
  for (const nlohmann::json& o : list) {
    if (!o.is_object() || !o.contains("stage") || !o["stage"].is_number_integer()) continue;
    // A null, such as the clear time of a stage without a clear, is not a number and so falls back
    // to the default.
    const auto number = [&](const char* key, double fallback) {
      return o.contains(key) && o[key].is_number() ? o[key].get<double>() : fallback;
    };
    // Should a stage come twice, the later object replaces the earlier one.
    out[o["stage"].get<int>()] = {static_cast<int>(number("runs", 0)),
                                  static_cast<int>(number("clears", 0)),
                                  static_cast<int>(number("fails", 0)), number("attempts_mean", 0),
                                  number("clear_s_median", -1)};
  }
  return out;
}

}  // namespace wob
