#pragma once
// What each command does with one file, and the counts it keeps.

#include "Options.h"
#include "Output.h"
#include "PosixFile.h"

#include <string>

namespace velmora::cli {

struct Context {
    const Options& Opts;
    Output& Out;
    Summary& Counts;
};

// The labels of the closing line; "refused" and "failed" make the exit status 1.
Summary SummaryFor(const Options& options);

// Each opens the file at `place` and names it by its path as shown.
void ShowFile(const FilePlace& place, Context& context);
void SetFile(const FilePlace& place, Context& context);
void RepairFile(const FilePlace& place, Context& context);

// The counting and reporting of a file refused before its command ran.
void RefuseFile(const std::string& path, const Failure& failure, Context& context);

} // namespace velmora::cli
