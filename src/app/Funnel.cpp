/*
 * Reads analytics databases one at a time and adds their event counts and ad revenue to a running
 * Funnel. ReadFunnelFile opens a file and ReadFile gathers its numbers in local totals, first per
 * event group, then per segment and for the whole install. Only after all queries have succeeded
 * are those totals merged into the funnel, so a file that fails halfway leaves nothing but an
 * entry in the skipped list. SegmentFunnel::Merge does the adding at each of these levels, and
 * RunningStat lets the spread of revenue be merged without keeping single values.
 */
#include "app/Funnel.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

namespace wob {
namespace {

// Bounds that keep a foreign or damaged file from growing the report without limit.
constexpr int kMaxLevel = 10000;
constexpr size_t kMaxSegmentLength = 16;
constexpr size_t kMaxSegments = 8;
constexpr const char* kOtherSegment = "other";

// sqlite3_close refuses while statements are open, so each Stmt must be destroyed before its Db.
// ReadFunnelFile holds the Db outside the calls that create statements.
struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// The only exception ReadFunnelFile turns into a skipped file; others pass through to the caller.
class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A path is a file name, never an SQLite URI, however it is spelt.
std::string PlainPath(const std::string& path) {
  // "file:a.db" becomes "./file:a.db", which names the same file in the working folder.
  return path.rfind("file:", 0) == 0 ? "./" + path : path;
}

// Opening a database doesn't read its contents, so a file of another kind is first refused here,
// when SQLite loads the schema to compile the query.
Stmt Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    throw ReadError(sqlite3_errmsg(db));
  }
  return Stmt(s);
}

bool HasTable(sqlite3* db, const char* name) {
  Stmt s = Prepare(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  // SQLITE_STATIC means SQLite doesn't copy the name; it outlives the statement, which ends with
  // this function.
  sqlite3_bind_text(s.get(), 1, name, -1, SQLITE_STATIC);
  const int rc = sqlite3_step(s.get());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw ReadError(sqlite3_errmsg(db));
  return rc == SQLITE_ROW;
}

std::string Text(sqlite3_stmt* s, int column) {
  // The pointer holds only until the next step, so the text is copied. NULL becomes an empty
  // string.
  const unsigned char* text = sqlite3_column_text(s, column);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// One row of the grouped event query.
struct EventGroup {
  // ReadEvents fills this by position, in the order of these members and not of the query's
  // columns.
  std::string name, segment, canWatch;
  int level = 0;
  int64_t count = 0;
};

// Events of the funnel grouped by name, level, segment and readiness. The parameters are
// gathered in one pass over event_params in its primary key's order (event_id, position), which
// is cheaper than looking each one up per event.
constexpr const char* kEventQuery =
    "SELECT e.name, p.stage, p.segment, p.ready, COUNT(*) FROM events e JOIN"
    " (SELECT event_id, CAST(MAX(CASE name WHEN 'Stage' THEN value END) AS INTEGER) AS stage,"
    " IFNULL(MAX(CASE name WHEN 'User_Segment' THEN value END), '') AS segment,"
    " IFNULL(MAX(CASE name WHEN 'CanWatch' THEN value END), '') AS ready"
    " FROM event_params WHERE name IN ('Stage', 'User_Segment', 'CanWatch') GROUP BY event_id) p"
    " ON p.event_id = e.id"
    " WHERE e.name IN ('Stage_Start', 'Stage_Clear', 'Stage_Fail', 'Stage_Restart',"
    " 'Watch_Inste', 'Watch_Inste_Restart', 'Watch_Reward', 'Get_Skin_ByReward')"
    " GROUP BY 1, 2, 3, 4";

// An event with none of the three parameters drops out in the join. One without a Stage has a NULL
// level, which reads as 0.
std::vector<EventGroup> ReadEvents(sqlite3* db) {
  std::vector<EventGroup> groups;
  Stmt s = Prepare(db, kEventQuery);
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    groups.push_back(
        {Text(s.get(), 0), Text(s.get(), 2), Text(s.get(), 3),
         static_cast<int>(std::clamp<int64_t>(sqlite3_column_int64(s.get(), 1), -1, kMaxLevel + 1)),
         sqlite3_column_int64(s.get(), 4)});
  }
  // The loop also ends on an error, and without this test a partial result would pass as complete.
  if (rc != SQLITE_DONE) throw ReadError(sqlite3_errmsg(db));
  return groups;
}

// Adds one group to the counters its event name selects. The level matters only to the Stage_
// events, and only these create an entry in f.stages.
void AddEvent(const EventGroup& g, int level, SegmentFunnel& f) {
  // A missing CanWatch arrives as an empty string and so counts as not ready.
  const bool ready = g.canWatch == "true";
  if (g.name == "Stage_Start") f.stages[level].starts += g.count;
  if (g.name == "Stage_Clear") f.stages[level].clears += g.count;
  if (g.name == "Stage_Fail") f.stages[level].fails += g.count;
  if (g.name == "Stage_Restart") f.stages[level].restarts += g.count;
  if (g.name == "Watch_Inste")
    (ready ? f.ads.interstitialsShown : f.ads.interstitialsMissed) += g.count;
  if (g.name == "Watch_Inste_Restart" && ready) f.ads.restartShown += g.count;
  // Offers count whether or not an ad was ready: groups of 7 ready and 3 not ready give 10 offers
  // and 7 shown.
  if (g.name == "Watch_Reward") {
    f.ads.rewardedOffers += g.count;
    if (ready) f.ads.rewardedShown += g.count;
  }
  if (g.name == "Get_Skin_ByReward") f.ads.rewardedTaken += g.count;
}

// Ad events fail this test, so ReadFile keeps them whatever their level is.
bool IsStageEvent(const std::string& name) {
  return name.rfind("Stage_", 0) == 0;
}

// The install's segment: the one most of its events carry, drawn or not.
std::string InstallSegment(const std::vector<EventGroup>& groups) {
  // One segment spreads over many groups, so the counts are summed before they are compared.
  std::map<std::string, int64_t> counts;
  for (const EventGroup& g : groups) counts[g.segment] += g.count;
  std::string best;
  int64_t most = -1;
  for (const auto& [segment, count] : counts) {
    // Events without a segment don't compete: 90 unnamed and 10 of "B" give "B". The comparison is
    // strict and the map sorted, so on a tie the first name in sort order wins.
    if (!segment.empty() && count > most) {
      best = segment;
      most = count;
    }
  }
  return best;
}

bool Printable(const std::string& s) {
  // Bytes above 0x7e fail whether char is signed or not: they are either negative or too large.
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

std::string BoundedSegment(const std::string& segment, const Funnel& funnel) {
  if (segment.size() > kMaxSegmentLength || !Printable(segment)) return kOtherSegment;
  // A name already in the funnel keeps its own entry, while a new one goes to "other" once 8
  // entries exist. The order in which files are read can therefore decide which names are kept.
  if (!funnel.segments.count(segment) && funnel.segments.size() >= kMaxSegments)
    return kOtherSegment;
  return segment;
}

void ReadRevenue(sqlite3* db, const AdUnits& units, AdCounts& ads) {
  // The table is optional; without it the install counts with zero revenue.
  if (!HasTable(db, "attribution_ad_revenue")) return;
  Stmt s = Prepare(db,
                   "SELECT IFNULL(ad_unit, ''), TOTAL(revenue), COUNT(*) FROM "
                   "attribution_ad_revenue GROUP BY 1");
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    // Added and not assigned, because several ad units can fall into the same kind.
    ads.revenue[units.KindOf(Text(s.get(), 0))] += sqlite3_column_double(s.get(), 1);
    ads.revenueReports += sqlite3_column_int64(s.get(), 2);
  }
  if (rc != SQLITE_DONE) throw ReadError(sqlite3_errmsg(db));
}

// Takes one install apart by segment while keeping its total. Everything that can throw a
// ReadError comes before the first change to funnel.
void ReadFile(sqlite3* db, const AdUnits& units, Funnel& funnel) {
  if (!HasTable(db, "events") || !HasTable(db, "event_params"))
    throw ReadError("not an analytics file: no events or event_params table");
  const std::vector<EventGroup> groups = ReadEvents(db);
  SegmentFunnel install;
  ReadRevenue(db, units, install.ads);

  // Per segment first, so an install's own events never split its revenue.
  std::map<std::string, SegmentFunnel> bySegment;
  int64_t ignored = 0;
  for (const EventGroup& g : groups) {
    // A clear reports the next level's number: the level it cleared is one less.
    const int level = g.name == "Stage_Clear" ? g.level - 1 : g.level;
    // Ad events skip the range check, since their level is not used. A Stage_Clear with number 1
    // becomes level 0 and is ignored.
    if (IsStageEvent(g.name) && (level < 1 || level > kMaxLevel)) {
      ignored += g.count;
      continue;
    }
    // Holds a single group, so the same numbers can be merged into both the install and its
    // segment.
    SegmentFunnel partial;
    AddEvent(g, level, partial);
    install.Merge(partial);
    bySegment[BoundedSegment(g.segment, funnel)].Merge(partial);
  }
  // funnel.segments has not changed since the loop, so a name maps to the same entry here as it
  // did there. Merging inside the loop would break that.
  const std::string segment = BoundedSegment(InstallSegment(groups), funnel);
  const double revenue = install.ads.Revenue();
  install.installs = 1;
  // An install with no revenue is still a sample, of value 0, and lowers the mean.
  install.revenuePerInstall.Add(revenue);

  funnel.all.Merge(install);
  // With 30 events in "A", 5 in "B" and revenue 0.2, "A" gets its 30 events, the install and the
  // 0.2, while "B" gets 5 events and no install.
  for (auto& [name, part] : bySegment) {
    if (name == segment) continue;
    // Revenue belongs to the install's segment only.
    std::fill(std::begin(part.ads.revenue), std::end(part.ads.revenue), 0.0);
    part.ads.revenueReports = 0;
    funnel.segments[name].Merge(part);
  }
  SegmentFunnel& own = funnel.segments[segment];
  // Creates an empty entry if no counted event fell in this segment, so the install and its
  // revenue are still recorded.
  SegmentFunnel mine = bySegment[segment];
  std::copy(std::begin(install.ads.revenue), std::end(install.ads.revenue), mine.ads.revenue);
  mine.ads.revenueReports = install.ads.revenueReports;
  mine.installs = 1;
  mine.revenuePerInstall.Add(revenue);
  own.Merge(mine);
  funnel.ignoredRows += ignored;
  ++funnel.files;
}

}  // namespace

// Updates mean and squared distances without keeping the values. Adding 2 and then 4 gives delta
// 2, mean 3 and m2 = 2 * (4 - 3) = 2, so the variance is 2.
void RunningStat::Add(double x) {
  ++n;
  const double delta = x - mean;
  mean += delta / static_cast<double>(n);
  // Uses the old mean in delta and the new one in the second factor, so the mean must be updated
  // in between.
  m2 += delta * (x - mean);
}

// Gives the result of adding all values one by one. Merging {9} into {2, 4} gives delta 6, mean 3
// + 6 / 3 = 5 and m2 = 2 + 36 * 2 / 3 = 26.
void RunningStat::Merge(const RunningStat& o) {
  if (o.n == 0) return;
  if (n == 0) {
    *this = o;
    return;
  }
  const double total = static_cast<double>(n + o.n);
  const double delta = o.mean - mean;
  mean += delta * static_cast<double>(o.n) / total;
  m2 += o.m2 + delta * delta * static_cast<double>(n) * static_cast<double>(o.n) / total;
  // Last, because the lines above need the old count.
  n += o.n;
}

const char* RevenueKindName(int kind) {
  return kind >= 0 && kind < kOtherRevenue ? FormatName(static_cast<AdFormat>(kind)) : "other";
}

double AdCounts::Revenue() const {
  double sum = 0;
  for (double r : revenue) sum += r;
  return sum;
}

StageCounts SegmentFunnel::Totals() const {
  StageCounts t;
  for (const auto& [level, c] : stages) {
    t.starts += c.starts;
    t.clears += c.clears;
    t.fails += c.fails;
    t.restarts += c.restarts;
  }
  return t;
}

// Each counter is added by name, so a new one in StageCounts or AdCounts needs a line here, and a
// stage counter also one in Totals.
void SegmentFunnel::Merge(const SegmentFunnel& o) {
  for (const auto& [level, c] : o.stages) {
    StageCounts& mine = stages[level];
    mine.starts += c.starts;
    mine.clears += c.clears;
    mine.fails += c.fails;
    mine.restarts += c.restarts;
  }
  ads.interstitialsShown += o.ads.interstitialsShown;
  ads.interstitialsMissed += o.ads.interstitialsMissed;
  ads.restartShown += o.ads.restartShown;
  ads.rewardedOffers += o.ads.rewardedOffers;
  ads.rewardedShown += o.ads.rewardedShown;
  ads.rewardedTaken += o.ads.rewardedTaken;
  for (int i = 0; i < kRevenueKinds; ++i) ads.revenue[i] += o.ads.revenue[i];
  ads.revenueReports += o.ads.revenueReports;
  installs += o.installs;
  revenuePerInstall.Merge(o.revenuePerInstall);
}

int AdUnits::KindOf(const std::string& unit) const {
  // Tested first, because a format without an id in this build is also an empty string and would
  // match a report that names no unit.
  if (unit.empty()) return kOtherRevenue;
  if (unit == interstitial) return static_cast<int>(AdFormat::Interstitial);
  if (unit == rewarded) return static_cast<int>(AdFormat::Rewarded);
  if (unit == banner) return static_cast<int>(AdFormat::Banner);
  return kOtherRevenue;
}

void ReadFunnelFile(const std::string& path, const AdUnits& units, Funnel& funnel) {
  std::error_code ec;
  // This overload puts failures into ec and doesn't throw.
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (ec || status.type() != std::filesystem::file_type::regular) {
    funnel.skipped.push_back({path, ec ? ec.message()
                                    : status.type() == std::filesystem::file_type::directory
                                        ? "a directory, not a file"
                                        : "not a regular file"});
    return;
  }
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(PlainPath(path).c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // Takes ownership before rc is looked at, since SQLite usually returns a handle even when
  // opening fails, and that must be closed too.
  Db db(raw);
  try {
    if (rc != SQLITE_OK) throw ReadError(raw ? sqlite3_errmsg(raw) : "cannot open");
    // Waits up to two seconds for a lock held by another process before giving up with an error.
    sqlite3_busy_timeout(raw, 2000);
    ReadFile(raw, units, funnel);
  } catch (const ReadError& e) {
    funnel.skipped.push_back({path, e.what()});
  }
}

}  // namespace wob
