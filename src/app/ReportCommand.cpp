/*
 * Reads analytics files into one funnel and prints it as text or JSON, with an HTML page beside
 * the text when a folder is named. RunReport checks the options, reads the files, works out the
 * A/B differences once and hands the same funnel and differences to the writers. The text and the
 * page take their tables and ad lines from the same builders, so their figures agree. The
 * differences travel as a pointer, null when segment A or B is absent.
 */
#include "app/ReportCommand.h"

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/HtmlPage.h"
#include "app/Interval.h"
#include "platform/sdk/AdSettings.h"

namespace wob {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// An empty whole gives 0 rather than a division by zero. Callers that must tell "none started"
// from "none cleared" check the count themselves.
double Ratio(int64_t part, int64_t whole) {
  return whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : 0;
}

std::string Fixed(double v, int digits) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

// Takes a share, not a percentage: 0.254 becomes "25.4 %".
std::string Percent(double v) {
  return Fixed(100 * v, 1) + " %";
}

// Settings that can't be loaded don't stop the report. The units are then empty, and the message
// on `err` tells the reader what the figures lack.
AdUnits UnitsFrom(const std::string& dataDir, std::ostream& err) {
  try {
    const AdSettings s = AdSettings::Load((fs::path(dataDir) / "settings" / "ads.json").string());
    return {s.interstitialAdUnitId, s.rewardedAdUnitId, s.bannerAdUnitId};
  } catch (const std::exception& e) {
    err << "report: revenue is not split by format: " << e.what() << '\n';
    return {};
  }
}

// Interstitials shown on a restart follow no clear, so they are taken off before a rate per clear
// is worked out: 10 shown with 3 on restarts leave 7.
int64_t ClearsAfterAds(const AdCounts& ads) {
  return ads.interstitialsShown - ads.restartShown;
}

// The first four measures compare a count out of another count, the last one a mean per install.
// Value picks its number format by the text of the measure, so a renamed revenue measure has to be
// renamed there too.
std::vector<Difference> Differences(const SegmentFunnel& a, const SegmentFunnel& b) {
  const StageCounts ta = a.Totals(), tb = b.Totals();
  return {
      ProportionDifference("clear rate", ta.clears, ta.starts, tb.clears, tb.starts),
      ProportionDifference("fail rate", ta.fails, ta.starts, tb.fails, tb.starts),
      ProportionDifference("interstitials per clear", ClearsAfterAds(a.ads), ta.clears,
                           ClearsAfterAds(b.ads), tb.clears),
      ProportionDifference("rewarded takes per offer", a.ads.rewardedTaken, a.ads.rewardedOffers,
                           b.ads.rewardedTaken, b.ads.rewardedOffers),
      MeanDifference("revenue per install", a.revenuePerInstall, b.revenuePerInstall),
  };
}

// Rates here are plain shares from 0 up, without the percent sign of the text tables, and a stage
// without starts has a rate of 0.
ordered_json StagesJson(const SegmentFunnel& f) {
  ordered_json stages = ordered_json::array();
  for (const auto& [level, c] : f.stages) {
    stages.push_back({{"stage", level},
                      {"starts", c.starts},
                      {"clears", c.clears},
                      {"fails", c.fails},
                      {"restarts", c.restarts},
                      {"clear_rate", Ratio(c.clears, c.starts)}});
  }
  return stages;
}

ordered_json AdsJson(const SegmentFunnel& f) {
  const AdCounts& a = f.ads;
  ordered_json revenue = ordered_json::object();
  // The kinds are written in index order. AdLines names the same indexes 0 to 3 by hand, so a new
  // or moved kind needs a change there as well.
  for (int i = 0; i < kRevenueKinds; ++i) revenue[RevenueKindName(i)] = a.revenue[i];
  revenue["total"] = a.Revenue();
  return {{"interstitials_shown", a.interstitialsShown},
          {"interstitials_not_ready", a.interstitialsMissed},
          {"interstitials_on_restart", a.restartShown},
          {"interstitials_per_clear", Ratio(ClearsAfterAds(a), f.Totals().clears)},
          {"rewarded_offers", a.rewardedOffers},
          {"rewarded_shown", a.rewardedShown},
          {"rewarded_taken", a.rewardedTaken},
          {"revenue", revenue},
          {"revenue_per_install", f.revenuePerInstall.mean}};
}

ordered_json FunnelJson(const SegmentFunnel& f) {
  return {{"installs", f.installs}, {"stages", StagesJson(f)}, {"ads", AdsJson(f)}};
}

ordered_json DifferenceJson(const Difference& d) {
  ordered_json j = {{"measure", d.measure}, {"A", d.a}, {"B", d.b}, {"difference", d.diff}};
  // Null tells a reader that no interval could be worked out, which an interval of 0 to 0 would
  // not.
  if (d.known) {
    j["interval_95"] = {d.low, d.high};
  } else {
    j["interval_95"] = nullptr;
  }
  j["significant"] = d.Significant();
  return j;
}

// Installs without a segment are kept under an empty name, which would be invisible in a table or
// a chart legend.
std::string SegmentName(const std::string& s) {
  return s.empty() ? "(none)" : s;
}

// The "ab" key is written even without a comparison, as an empty list, so a reader of the JSON
// needn't test for it.
ordered_json ReportJson(const Funnel& funnel, const std::vector<Difference>* ab) {
  ordered_json j = FunnelJson(funnel.all);
  // Built anew because an ordered object keeps its keys in the order they were added, and "files"
  // is to come first. The right side is complete before the assignment, so the old stages and ads
  // can still be read from `j`.
  j = {{"files", funnel.files},
       {"installs", funnel.all.installs},
       {"stages", j["stages"]},
       {"ads", j["ads"]}};
  ordered_json segments = ordered_json::object();
  for (const auto& [name, f] : funnel.segments) segments[SegmentName(name)] = FunnelJson(f);
  j["segments"] = segments;
  ordered_json diffs = ordered_json::array();
  if (ab) {
    for (const Difference& d : *ab) diffs.push_back(DifferenceJson(d));
  }
  j["ab"] = diffs;
  ordered_json skipped = ordered_json::array();
  for (const SkippedFile& s : funnel.skipped)
    skipped.push_back({{"file", s.file}, {"reason", s.reason}});
  j["skipped"] = skipped;
  j["ignored_events"] = funnel.ignoredRows;
  return j;
}

std::vector<std::vector<std::string>> StageRows(const SegmentFunnel& f) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& [level, c] : f.stages) {
    // The cells follow the order of kStageHeader. A stage without starts shows "-", since "0.0 %"
    // would read as nobody clearing it.
    rows.push_back({std::to_string(level), std::to_string(c.starts), std::to_string(c.clears),
                    std::to_string(c.fails), std::to_string(c.restarts),
                    c.starts ? Percent(Ratio(c.clears, c.starts)) : "-"});
  }
  return rows;
}

const std::vector<std::string> kStageHeader = {"stage", "starts",   "clears",
                                               "fails", "restarts", "clear rate"};
const std::vector<std::string> kAbHeader = {"measure",       "A",          "B", "B - A",
                                            "95 % interval", "significant"};

// Revenue per install is an amount, often a tiny one, so it gets five decimals; the other measures
// are shares.
std::string Value(const Difference& d, double v) {
  return d.measure == "revenue per install" ? Fixed(v, 5) : Percent(v);
}

// The cells follow the order of kAbHeader. The interval reads "too few" when it isn't known.
std::vector<std::vector<std::string>> AbRows(const std::vector<Difference>& ab) {
  std::vector<std::vector<std::string>> rows;
  for (const Difference& d : ab) {
    rows.push_back({d.measure, Value(d, d.a), Value(d, d.b), Value(d, d.diff),
                    d.known ? Value(d, d.low) + " .. " + Value(d, d.high) : "too few",
                    d.Significant() ? "yes" : "no"});
  }
  return rows;
}

// The rate per clear leaves out the restarts, though the total before it has them: 10 shown, 3 of
// them on restarts, and 14 clears print as 10 and 0.50 per clear.
std::vector<std::string> AdLines(const SegmentFunnel& f) {
  const AdCounts& a = f.ads;
  return {
      "interstitials shown: " + std::to_string(a.interstitialsShown) + " (" +
          Fixed(Ratio(ClearsAfterAds(a), f.Totals().clears), 2) + " per clear, " +
          std::to_string(a.restartShown) +
          " on restarts), not ready: " + std::to_string(a.interstitialsMissed),
      "rewarded: " + std::to_string(a.rewardedOffers) + " offers, " +
          std::to_string(a.rewardedShown) + " shown, " + std::to_string(a.rewardedTaken) + " taken",
      "revenue: interstitial " + Fixed(a.revenue[0], 4) + ", rewarded " + Fixed(a.revenue[1], 4) +
          ", banner " + Fixed(a.revenue[2], 4) + ", other " + Fixed(a.revenue[3], 4) + ", total " +
          Fixed(a.Revenue(), 4) + " (" + std::to_string(a.revenueReports) + " reports)",
  };
}

// Measures first and prints second, as a column's width depends on its longest cell. Rows may have
// fewer cells than the header but not more, because printing looks up a width for each cell.
void PrintTable(std::ostream& out, const std::vector<std::string>& header,
                const std::vector<std::vector<std::string>>& rows) {
  std::vector<size_t> width(header.size());
  for (size_t i = 0; i < header.size(); ++i) width[i] = header[i].size();
  for (const auto& row : rows) {
    for (size_t i = 0; i < row.size() && i < width.size(); ++i)
      width[i] = std::max(width[i], row[i].size());
  }
  auto line = [&](const std::vector<std::string>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
      // Two spaces part the columns: in a column 6 wide, a cell of 2 characters is followed by 6
      // spaces.
      out << cells[i] << std::string(width[i] - cells[i].size() + 2, ' ');
    }
    out << '\n';
  };
  line(header);
  for (const auto& row : rows) line(row);
}

void PrintText(std::ostream& out, const Funnel& funnel, const std::vector<Difference>* ab) {
  out << funnel.files << " file" << (funnel.files == 1 ? "" : "s") << ", " << funnel.all.installs
      << " install" << (funnel.all.installs == 1 ? "" : "s") << "\n\n";
  PrintTable(out, kStageHeader, StageRows(funnel.all));
  out << '\n';
  for (const std::string& l : AdLines(funnel.all)) out << l << '\n';
  for (const auto& [name, f] : funnel.segments) {
    const StageCounts t = f.Totals();
    out << "\nsegment " << SegmentName(name) << ": " << f.installs << " installs, " << t.starts
        << " starts, " << t.clears << " clears (" << Percent(Ratio(t.clears, t.starts))
        << "), revenue per install " << Fixed(f.revenuePerInstall.mean, 5) << '\n';
  }
  if (ab) {
    out << "\nB against A\n";
    PrintTable(out, kAbHeader, AbRows(*ab));
  }
}

// These label the charts, so they come from the funnel of all installs and cover its stages in map
// order.
std::vector<std::string> Labels(const SegmentFunnel& f) {
  std::vector<std::string> labels;
  for (const auto& [level, c] : f.stages) labels.push_back(std::to_string(level));
  return labels;
}

bool WriteHtml(const std::string& dir, const Funnel& funnel, const std::vector<Difference>* ab,
               std::ostream& err) {
  HtmlPage page("Wobbalon analytics: " + std::to_string(funnel.all.installs) + " installs");
  const std::vector<std::string> labels = Labels(funnel.all);
  std::vector<HtmlPage::Series> starts, rates;
  for (const auto& [name, f] : funnel.segments) {
    HtmlPage::Series s{SegmentName(name), {}}, r{SegmentName(name), {}};
    // Goes through the stages of all installs, not of this segment, so that value number i belongs
    // to label number i. A stage the segment never reached gets zero counts instead of being left
    // out, which would shift the later bars.
    for (const auto& [level, total] : funnel.all.stages) {
      auto it = f.stages.find(level);
      const StageCounts c = it == f.stages.end() ? StageCounts{} : it->second;
      s.values.push_back(static_cast<double>(c.starts));
      // -1 stands for no rate, since 0 is the true rate of a stage that was started but never
      // cleared.
      r.values.push_back(c.starts ? 100 * Ratio(c.clears, c.starts) : -1);
    }
    starts.push_back(s);
    rates.push_back(r);
  }
  page.Heading("Funnel per stage");
  page.BarChart("Starts per stage, by segment", labels, starts, "starts");
  page.BarChart("Clear rate per stage, by segment", labels, rates, "%");
  page.Table(kStageHeader, StageRows(funnel.all));
  page.Heading("Ads");
  for (const std::string& l : AdLines(funnel.all)) page.Paragraph(l);
  if (ab) {
    page.Heading("Segment B against segment A");
    page.Table(kAbHeader, AbRows(*ab));
  }
  if (!funnel.skipped.empty()) {
    page.Heading("Files left out");
    std::vector<std::vector<std::string>> rows;
    for (const SkippedFile& s : funnel.skipped) rows.push_back({s.file, s.reason});
    page.Table({"file", "why"}, rows);
  }
  std::error_code ec;
  // With an error code the call doesn't throw, and the reason can go into the message below. If
  // the folder fails, the page isn't written at all.
  fs::create_directories(dir, ec);
  std::string error;
  if (ec || !page.Write((fs::path(dir) / "report.html").string(), &error)) {
    err << "report: cannot write " << dir << "/report.html" << (ec ? ": " + ec.message() : "")
        << '\n';
    return false;
  }
  return true;
}

}  // namespace

Funnel ReadFunnel(const std::vector<std::string>& files, const AdUnits& units) {
  Funnel funnel;
  // The files add up in one funnel; a file that can't be read ends up in its skipped list.
  for (const std::string& f : files) ReadFunnelFile(f, units, funnel);
  return funnel;
}

int RunReport(const ReportOptions& o, std::ostream& out, std::ostream& err) {
  if (o.files.empty()) {
    err << "report: name at least one analytics file (FILE.sdk.db)\n";
    return 2;
  }
  // With --json standard output holds the JSON alone; with --html the text is printed as well as
  // the page written.
  if (o.json && !o.htmlDir.empty()) {
    err << "report: --json and --html go one at a time\n";
    return 2;
  }
  const Funnel funnel = ReadFunnel(o.files, UnitsFrom(o.data, err));
  for (const SkippedFile& s : funnel.skipped)
    err << "report: skipped " << s.file << ": " << s.reason << '\n';
  // Skipped files alone are no failure; the status is 1 only when not one file was read.
  if (funnel.files == 0) {
    err << "report: no analytics file could be read\n";
    return 1;
  }
  std::vector<Difference> ab;
  // Only segments named exactly "A" and "B" are compared. Others still get their own figures.
  const auto a = funnel.segments.find("A"), b = funnel.segments.find("B");
  const bool hasAb = a != funnel.segments.end() && b != funnel.segments.end();
  // Both must be found first, since an end iterator can't be read.
  if (hasAb) ab = Differences(a->second, b->second);
  if (o.json) {
    // File names and segment names may hold bytes that aren't valid UTF-8. The default handler
    // would throw on them; this one puts a replacement character in their place.
    out << ReportJson(funnel, hasAb ? &ab : nullptr)
               .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
        << '\n';
  } else {
    PrintText(out, funnel, hasAb ? &ab : nullptr);
  }
  // The text is already out by now, so a page that can't be written changes only the exit status.
  if (!o.htmlDir.empty() && !WriteHtml(o.htmlDir, funnel, hasAb ? &ab : nullptr, err)) return 2;
  return 0;
}

}  // namespace wob
