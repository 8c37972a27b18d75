#pragma once
// An HLS or DASH package: its playlists, the init segments they name and the
// codecs strings that describe them, changed whole or not at all. Every
// reference is resolved inside the folder of the playlist named; every file
// is opened, read and checked before the first byte of any is written. The
// init segments go through the MP4 row; a media segment is only read, as far
// as the row's check of in-band parameter sets needs; a playlist's codecs
// strings are regions of their own, whose codes change in place.

#include "Result.h"
#include "files/File.h"
#include "flows/Patch.h"
#include "formats/Containers.h"
#include "header/HeaderImage.h"
#include "packages/Playlist.h"
#include "players/Players.h"
#include "write/WriteSteps.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora {

// Called for each file under the locks of all, before its first byte is written.
using BeforeFileWrite =
    std::function<Status(const std::string& path, const FileIdentity& identity, std::span<const RunChange> runs)>;

struct PackageChange {
    std::optional<FourCC> Used; // the code every video init segment gets; none: nothing changes
    bool DryRun = false;        // open for reading only and write nothing
    bool JustLook = false;      // with DryRun: no check that a write could be made; the streams are read
    bool Force = false;
    BeforeFileWrite Approve; // may be empty
    // Where set, chooses each video init segment's codes from its codes (a
    // player's plan) in place of Used: none keeps them, a failure refuses the
    // package. ReadStream: the choice needs the first frame's stream.
    std::function<Result<std::optional<NewCodes>>(const HeaderCodes& codes)> CodeFor;
    bool ReadStream = false;
    bool CountSize = false; // give PackageSize: every file's size is looked up
    // An HLS master's EXT-X-STREAM-INF lines get what Apple's players read
    // besides the code (VIDEO-RANGE; Dolby Vision's codes), from its init
    // segments' streams, which are read for it. Such a playlist changes its
    // length, and is written whole.
    bool AppleAttributes = false;
};

struct PackageInit {
    std::string Path;
    std::optional<ByteRange> Range; // of a larger file
    HeaderCodes Before, After;
    bool Video = true; // false: its codecs strings name no video code, and it is left as it is
};

struct PackageCodecs {
    std::string Playlist;
    std::uint64_t Offset = 0;
    std::string Before, After;
};

// An EXT-X-STREAM-INF line given attributes.
struct PackageLine {
    std::string Playlist;
    std::string Before, After;
};

struct PackageOutcome {
    std::vector<std::string> Playlists; // those named first
    std::vector<PackageInit> Inits;
    std::vector<PackageCodecs> Codecs;
    std::vector<PackageLine> Lines;
    std::vector<Sentence> Notes; // what the user should know beside the changes
    PatchAction Action = PatchAction::Unchanged;
    std::vector<std::string> Written; // the files changed, in the order written
    std::uint64_t MediaBytesRead = 0; // of the media segments, for the in-band check
    std::uint64_t BytesToWrite = 0;   // in all the runs of every file, written or to write
    std::uint64_t PackageSize =
        0; // with CountSize: the playlists, init and media segments, as re-packaging writes them
};

// The codes a player's plan gives an init segment, as a single MP4 file gets
// them: every entry its own code, each Dolby Vision record's box the type its
// profile calls for; none where it is right; the plan's reason where the
// package cannot play there.
Result<std::optional<NewCodes>> CodesOfPlan(const PlayerPlan& plan);

// The playlists and init segments a playlist names, read without opening
// anything for writing: how velmora-cli finds which playlists of a folder
// make one package. Every reference that resolves is named, even where the
// package cannot change (a file missing, another outside its folder), so
// that no file of a refused package is ever taken for a file of its own.
struct PackageNames {
    std::vector<std::string> Playlists, Inits;
    bool Unsure = false; // a reference was passed over: it may name any file of its folder
};
Result<PackageNames> NamesOf(const std::string& playlist);

// The package of these playlists (one or more that share init segments),
// changed whole: with every playlist of their folders and below that names
// one of its files, until no more does. A refusal names the playlist, the reference and why, and
// no byte is written; a failure while writing says which files were written.
Result<PackageOutcome> ChangePackage(const std::vector<std::string>& playlists, const PackageChange& change);

} // namespace velmora
