#pragma once
// The containers Velmora changes, one row each. The format test, the write
// steps, the window (its code boxes and the dialog's filter), velmora-cli
// (format names, field words, the extensions -r takes) and the refusal that
// names a file's type all read these rows; a new container is its own unit
// and one row here.

#include "Sentences.h"
#include "header/HeaderImage.h"
#include "header/HeaderSource.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct Container {
    HeaderFormat Format;
    std::string_view Name;                        // as shown and in JSON: "AVI"
    std::span<const std::string_view> Extensions; // lower case, without the dot
    std::span<const std::string_view> MediaTypes;
    // The test on the file's first FormatTestLen bytes; none for the row
    // that takes every file no other row claims.
    bool (*Claims)(std::span<const std::uint8_t> first);
    // Reads the rest of the header; `first` holds the format test's bytes.
    Result<HeaderImage> (*Load)(HeaderSource& source, std::vector<std::uint8_t> first);
    // How the codes go into the loaded regions, checksums included.
    Result<Regions> (*Store)(const HeaderImage& loaded, const NewCodes& codes);
    bool HasUsed, HasDescr;              // the fields its files can have
    SentenceId Fields;                   // what fields it has, for a refusal of a field it lacks
    std::optional<SentenceId> Checksums; // what it keeps valid beside the codes; none for none
    // What the first frame of the video stream shows it to be; none where the
    // container cannot find it. Reading it never fails: it may only tell nothing.
    StreamInfo (*StreamOf)(HeaderSource& source, const HeaderLayout& layout);
    // The codes a file's used field can become; none: any code.
    std::vector<FourCC> (*Targets)(const HeaderCodes& codes);
    // For `velmora-cli repair`: the loader that lets the checksums around the
    // code fail, so a torn write of the code can be mended; none where a
    // torn write leaves nothing that fails (no checksum).
    Result<HeaderImage> (*LoadForRepair)(HeaderSource& source, std::vector<std::uint8_t> first);
    // Its header lies in the file's first FirstReadLen bytes, which are then
    // best read at once; false where the loader seeks (MP4's moov may be last).
    bool HeaderAtStart = true;
    // The loader that reads what the quick one samples whole (MP4: every
    // sync sample, not a spread); none where the quick one reads it all.
    Result<HeaderImage> (*LoadThorough)(HeaderSource& source, std::vector<std::uint8_t> first) = nullptr;
};

// Every row, in the order users know them (and the format test tries them).
std::span<const Container> Containers();

const Container& ContainerOf(HeaderFormat format);

// The row whose test claims these first bytes.
const Container& ContainerFor(std::span<const std::uint8_t> first);

// "AVI, OGM, Matroska and MP4"
std::string ContainerNames();
Sentence ContainerNamesSentence();

// True when `name` ends in ".ext" for an extension of any row, in any case.
bool HasContainerExtension(std::string_view name);

// The codes in `regions`, with the name the file is shown by.
HeaderCodes CodesIn(const Regions& regions, const HeaderLayout& layout);

// The stream of the file's video track, as its container finds the first frame.
StreamInfo StreamIn(HeaderSource& source, const HeaderLayout& layout);

// The codes the file's used field can become; empty where any code goes.
std::vector<FourCC> TargetsOf(const HeaderCodes& codes);

// Refuses, unless `force`, a code that names a known family of bitstreams
// other than the recognised stream's.
Status CheckFits(const HeaderCodes& before, const NewCodes& codes, bool force);

// The store of a container whose codes are four bytes in place: each code
// into its field, then every checksum sealed again.
Result<Regions> StoreInPlace(const HeaderImage& loaded, const NewCodes& codes);

// Enough for the format test and the fixed part of an Ogg page header.
inline constexpr std::size_t FormatTestLen = 27;

// Reads the format test's bytes and hands them to the loader the test picks.
struct LoadOptions {
    bool Thorough = false; // the row's thorough loader, where it has one
};
Result<HeaderImage> LoadHeader(HeaderSource& source, const LoadOptions& options = {});

// The loaded regions with the codes stored as the file's container stores them.
Result<Regions> StoreCodes(const HeaderImage& loaded, const NewCodes& codes);

} // namespace velmora
