#pragma once
// The way back from a torn write of an OGM header: an Ogg page holding the
// video stream header whose structure is sound but whose checksum fails gets
// the checksum of its bytes. Only the four checksum bytes are written, on the
// same path as a patch: lock, re-check, write, fsync, read back, verify.

#include "HeaderImage.h"
#include "PosixFile.h"
#include "Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

struct RepairPlan {
    HeaderFormat Format = HeaderFormat::Avi;
    bool Needed = false;           // false: the header opens as it is
    std::size_t ChecksumOffset = 0; // in the file
    std::uint32_t Stored = 0, Computed = 0;
    // What the file held when planned, to the end of the video page; the
    // repair writes only to this file, and only while it holds these bytes.
    FileIdentity Identity;
    std::vector<std::uint8_t> Header;
    HeaderLayout Layout;
};

// Reads the file without opening it for writing and says what a repair
// would do. A header that opens as it is needs nothing; a header that is
// damaged in any other way than the video page's checksum is refused, and so
// is a file that could not be opened for writing.
Result<RepairPlan> PlanRepair(const FilePlace& place);

// Carries out `plan` if the file still holds exactly what was planned.
Status Repair(const FilePlace& place, const RepairPlan& plan);

} // namespace velmora
