#pragma once
// The one-open patch, for callers that open and apply in one go: open, lock,
// read the header (in one read where it lies in the file's first bytes),
// verify, store the codes, write, fsync, read back, verify, close. Every
// check of the window's apply is made but the one for a change since an
// earlier open, which a single open has no room for.

#include "Result.h"
#include "files/File.h"
#include "header/HeaderImage.h"
#include "players/Players.h"
#include "write/WriteSteps.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct CodeChange {
    std::optional<FourCC> Used, Descr;     // the fields to change; others stay as loaded
    std::vector<FourCC> UsedEach;          // with Used: each place's own code, as a player's plan gives them
    bool DolbyBoxes = false;               // each Dolby Vision record's box gets the type its profile calls for
    std::optional<FourCC> IfUsed, IfDescr; // change only a file whose codes are these
    bool DryRun = false;                   // open for reading only and write nothing
    bool JustLook = false;                 // with DryRun: no check that a write could be made; the stream is read
    bool Thorough = false;                 // read all the container's thorough loader reads
    bool Force = false;                    // write a code that names another bitstream than the stream's
    const Player* For = nullptr;           // the codes are the ones this player's plan gives the file
    bool KeepTime = false;                 // the file keeps its modification time
    bool PassLinked = false;               // a file with other names is left as it is (LinkedLeft)
    BeforeWrite Approve;                   // may be empty
    // Where set, only the very file the codes were read from is changed:
    // this identity, length and times (HeaderCodes::Identity).
    std::optional<FileIdentity> SameAs;
};

struct PatchOutcome {
    HeaderCodes Before, After;
    PatchAction Action = PatchAction::Unchanged;
    std::vector<Sentence> AfterChange; // what the user should know of a change made or that would be made
    std::optional<PlayerPlan> Plan;    // with a player: its plan; a skip is Skipped, a refusal a failure
    std::uint64_t BytesToWrite = 0;    // of a change made or that would be made
    std::uint64_t FileSize = 0;
    std::uint64_t Links = 1; // the file's names: a change is made under every one
    bool LinkedLeft = false; // Skipped: a change was due, but PassLinked left the file of many names as it is
};

// The codes of the file, read without opening it for writing.
Result<HeaderCodes> Inspect(const FilePlace& place);

// A dry run refuses what the real run would refuse for, though it opens the
// file for reading alone.
Result<PatchOutcome> Patch(const FilePlace& place, const CodeChange& change);

} // namespace velmora
