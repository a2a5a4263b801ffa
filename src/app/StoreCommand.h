#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace wob {

// `wobbalon store FILE [dump | get KEY | set KEY VALUE | set-string KEY VALUE]`; `args` is what
// follows FILE, and none means dump. dump prints `KEY<TAB>int|string<TAB>VALUE` lines sorted by
// key, with backslash, tab, CR and newline written as \\ \t \r \n so each entry stays one line.
// get prints the raw value and a newline. Returns the exit status: 0 done, 1 get found no such
// key, 2 wrong usage or a VALUE that is not a 32-bit integer (nothing is opened or written),
// 3 the store could not be opened, read or written.
int RunStoreCommand(const std::string& file, const std::vector<std::string>& args,
                    std::ostream& out, std::ostream& err);

}  // namespace wob
