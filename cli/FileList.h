#pragma once
// --files-from: the names of the files of a batch, read in full before any
// file is touched, one a line or, with -0, each ended by a NUL byte.

#include "Result.h"

#include <string>
#include <vector>

namespace velmora::cli {

// From the file `from`, or standard input for "-". Empty names are left out.
Result<std::vector<std::string>> ReadNames(const std::string& from, bool nulSeparated);

} // namespace velmora::cli
