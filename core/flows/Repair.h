#pragma once
// The way back from a torn write of a code under a checksum (an OGM video
// header page, the CRC-32 elements of a Matroska track) whose structure is
// sound but whose checksum fails. It is mended only where a journal record
// of a change of this file explains the mismatch (TornWrite.h): the change
// is completed as the record says. Without one, the checksums alone could
// be fooled by chance damage, so the code they fit is only suggested, and
// written only when the user names it. Only the bytes that differ are
// written, on the same path as a patch: lock, re-check, write, fsync, read
// back, verify.

#include "Result.h"
#include "files/File.h"
#include "header/HeaderImage.h"
#include "write/TornWrite.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct RepairPlan {
    HeaderFormat Format = HeaderFormat::Avi;
    bool Needed = false;                       // false: the header opens as it is
    ChecksumKind Kind = ChecksumKind::OggPage; // of the checksum the repair changes or shows
    std::uint64_t PageOffset = 0;              // in the file: where the bytes it covers begin
    std::uint64_t ChecksumOffset = 0;          // in the file
    std::uint32_t Stored = 0, Computed = 0;
    // What the file held when planned, from offset 0 to the end of the video
    // page; the repair writes only to this file, and only while it holds these bytes.
    FileIdentity Identity;
    std::vector<std::uint8_t> Header;
    HeaderLayout Layout;
    MendKind Mend = MendKind::None;
    std::vector<std::uint8_t> Mended; // the header as the repair leaves it
};

// What a repair may go by besides the file's bytes.
struct RepairBasis {
    // The runs of the newest journal record of a change of the file with
    // this identity; empty where no journal holds one. May be empty itself.
    std::function<std::vector<RunChange>(const FileIdentity&)> Record;
    // The code the user names, written where no record explains the damage
    // but this code makes the checksums fit.
    std::optional<FourCC> Code;
};

// Reads the file without opening it for writing and says what a repair
// would do. A header that opens as it is needs nothing; a damaged one is
// mended only as above; anything else is refused, and so is a file that
// could not be opened for writing.
Result<RepairPlan> PlanRepair(const FilePlace& place, const RepairBasis& basis = {});

// Carries out `plan` if the file still holds exactly what was planned.
Status Repair(const FilePlace& place, const RepairPlan& plan, const RepairBasis& basis = {});

} // namespace velmora
