#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/AttributionSdk.h"

struct sqlite3;
struct sqlite3_stmt;

namespace wob {

class SdkDatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The local analytics and attribution tables, one SQLite file a developer can query:
//   events(id, run, step, time, name, params)       params as JSON [[name, value], ...]
//   event_params(event_id, position, name, value)   value an INTEGER or TEXT
//   attribution_starts(id, run, step, time, environment, callback_params)
//   attribution_ad_revenue(id, run, step, time, source, revenue, currency, network, ad_unit,
//                          placement, callback_params)
// Each opening is a new run, numbered after the runs already in the file. A file SQLite finds
// broken is moved aside like a broken store; each table keeps its newest `maxRows` rows.
class LocalSdkDatabase {
 public:
  static constexpr int kMaxRows = 100000;

  // Throws SdkDatabaseError naming the path when the file cannot be opened or set up.
  explicit LocalSdkDatabase(const std::string& path, int maxRows = kMaxRows);
  ~LocalSdkDatabase();
  LocalSdkDatabase(const LocalSdkDatabase&) = delete;
  LocalSdkDatabase& operator=(const LocalSdkDatabase&) = delete;

  int Run() const { return run_; }
  const std::string& Path() const { return path_; }

  // A failed write is reported once on standard error and otherwise ignored: a report cannot
  // fail from the game's point of view.
  void AddEvent(int step, double time, const std::string& name,
                const std::vector<AnalyticsParameter>& parameters);
  void AddAttributionStart(int step, double time, const std::string& environment,
                           const std::string& callbackParams);
  void AddAdRevenue(int step, double time, const AdRevenueRecord& record,
                    const std::string& callbackParams);

 private:
  void Open();
  void Close();
  void Exec(const char* sql);
  sqlite3_stmt* Prepare(const char* sql);
  bool Finish(sqlite3_stmt* stmt, const char* what);
  // Says once on standard error that a record did not land.
  void Report(const char* what);
  // Drops the oldest rows past `maxRows_`, now and then as rows are added.
  void Prune();
  void Added();

  std::string path_;
  sqlite3* db_ = nullptr;
  int run_ = 0;
  int maxRows_ = kMaxRows;
  int sincePrune_ = 0;
  bool warned_ = false;
  sqlite3_stmt* event_ = nullptr;
  sqlite3_stmt* param_ = nullptr;
  sqlite3_stmt* start_ = nullptr;
  sqlite3_stmt* revenue_ = nullptr;
};

}  // namespace wob
