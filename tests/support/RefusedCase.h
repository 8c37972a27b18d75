#pragma once
// A file a loader must refuse: what kind of failure, and words its reason holds.

#include "Result.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace fixtures {

struct RefusedCase {
    const char* name;
    std::vector<std::uint8_t> file;
    velmora::FailureKind kind;
    const char* words;
};
inline void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

} // namespace fixtures
