#pragma once
// From the FILE arguments to the list of files to work on, in order. With
// -r a folder is walked for media files; without it a folder is an error for
// that argument alone.

#include "Interrupt.h"
#include "Result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

struct Target {
    std::string Path;
    std::optional<Failure> Refused; // why this argument names no file to work on
};

// True for names ending in one of the extensions walked, in any letter case.
bool IsMediaName(std::string_view name);

// Arguments that are not folders are passed on as they are, so the core says
// why one cannot be opened. Stops early when an interruption is asked for.
std::vector<Target> CollectTargets(const std::vector<std::string>& paths, bool recursive, const Interrupt& interrupt);

} // namespace velmora::cli
