#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/Funnel.h"

namespace wob {

struct ReportOptions {
  std::vector<std::string> files;  // analytics files, one per install
  bool json = false;
  std::string htmlDir;              // empty: no page
  std::string data = WOB_DATA_DIR;  // its settings tell the ad units apart
};

// `wobbalon report`: the funnel per level, the ads and the A/B split of a set of analytics
// files. Files that cannot be read are named on `err` and left out. Returns the exit status:
// 0 done, 1 no file could be read, 2 wrong usage or an unwritable page.
int RunReport(const ReportOptions& options, std::ostream& out, std::ostream& err);

// The same figures for callers that print them their own way.
Funnel ReadFunnel(const std::vector<std::string>& files, const AdUnits& units);

}  // namespace wob
