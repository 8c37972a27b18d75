#pragma once
// The code of an MP4 or QuickTime file's video track: the type of each entry
// of the first video track's sample description box (stsd), or for an
// encrypted entry (encv) the original format its frma box keeps. A code may
// only become the other code of its family, whose decoders read the same
// configuration box: hev1/hvc1 (hvcC), avc3/avc1 (avcC), dvhe/dvh1 (dvcC or
// dvvC with hvcC). hvc1, avc1 and dvh1 promise that every parameter set is in
// the configuration box, so the first sync sample is read to see that none in
// the stream differs. Nothing moves and no box changes size.

#include "FourCC.h"
#include "header/HeaderSource.h"
#include "mp4/Mp4Box.h"
#include "stream/DolbyVision.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora {

struct Mp4Entry {
    std::size_t Track = 0;             // the video track it belongs to, from 0, in file order
    std::uint64_t CodeOffset = 0;      // of the 4 bytes that name the code: the entry's type, or frma's data_format
    FourCC Code{};                     // what is shown and changed
    bool Encrypted = false;            // encv: the entry's own type stays encv
    std::vector<std::uint64_t> AlsoAt; // encv: a second frma naming the same code, changed with it
    // hvcC: the file offsets of the VPS, SPS and PPS array bytes whose top bit is array_completeness.
    std::vector<std::uint64_t> CompletenessBytes;
    // Why its samples cannot do without their own parameter sets: a sample
    // read carries one its configuration box lacks, or could not be checked.
    std::optional<Sentence> InBandProblem;
    bool ConfigSound = false;      // the configuration box its family needs is there and well-formed
    std::size_t NalLengthSize = 0; // of the NAL unit lengths in its samples; 0 where no sound avcC or hvcC tells
    // The parameter sets its configuration box holds, each a whole NAL unit:
    // what a sample that carries none of its own is decoded with.
    std::vector<std::vector<std::uint8_t>> ParameterSets;
    Sentence ConfigProblem;           // why not, as a phrase of Mp4CannotBecome
    std::optional<DolbyVision> Dolby; // its dvcC, dvvC or dvwC record
    std::uint64_t DolbyBoxAt = 0;     // with a record: the offset of its box's type
};

// The first sync sample, where the sample tables or the first fragment say.
struct Mp4Sample {
    std::uint64_t Offset = 0, Size = 0;
    std::size_t Entry = 0; // the index of the entry that describes it
};

struct Mp4Layout {
    bool QuickTime = false;        // shown as "QuickTime" (major brand "qt  ", or no ftyp), else "MP4"
    std::vector<Mp4Entry> Entries; // of every video track's stsd, track after track, in order
    std::size_t Tracks = 0;        // the video tracks
    Regions Read;                  // every region read, in file order: a write must find them unchanged
    bool HasC2pa = false;          // a uuid box of the C2PA manifest type
    std::optional<Mp4Sample> FirstSample;
    std::uint64_t BytesRead = 0; // what the walk read in all
    // What the spread of sync samples read of that, every byte as asked,
    // in how many reads, and the samples checked in all.
    std::uint64_t SpreadBytes = 0;
    std::size_t SpreadReads = 0, SamplesChecked = 0;
};

// The walk reads box headers and the few payloads it needs, never a mdat, and
// never more than these, whatever the file's size or where its moov lies:
inline constexpr std::size_t Mp4MaxTopLevelBoxes = 20000;              // a fragment is two: 10000 fragments
inline constexpr std::uint64_t Mp4MaxRead = 2 * 1024 * 1024;           // every byte read, headers included
inline constexpr std::size_t Mp4MaxStsd = 256 * 1024;                  // the sample description box, read whole
inline constexpr std::uint64_t Mp4MaxThoroughRead = 256 * 1024 * 1024; // with every sync sample read
inline constexpr std::size_t Mp4SyncSpread = 16;          // sync samples read over the track, first and last among them
inline constexpr std::uint64_t Mp4SpreadRead = 16 * 1024; // what the spread may read of each track

// An ftyp box first, or a first box of a type old QuickTime files begin with
// (moov, mdat, free, wide, skip) whose size is plausible.
bool IsMp4Start(std::span<const std::uint8_t> first);

struct Mp4WalkOptions {
    bool Thorough = false;         // every sync sample read, not only a spread of them
    HeaderSource* Exact = nullptr; // where `source` reads ahead: the file, for the spread's reads
};
Result<Mp4Layout> LoadMp4(HeaderSource& source, const Mp4WalkOptions& options = {});

// The codes an entry of code `from` can become: hev1<->hvc1, avc3<->avc1,
// dvhe<->dvh1, dvav<->dva1 (letter case counts); with a Dolby Vision record,
// every code of its base layer's bitstream (Mp4DolbyVision.h); nothing for
// any other code.
std::vector<FourCC> Mp4CodesFor(const FourCC& from, const std::optional<DolbyVision>& dolby = std::nullopt);

// The bytes to write so that every entry's code becomes `to` (and, for hvc1
// and dvh1, every VPS/SPS/PPS array is marked complete), as runs of one byte
// each in file order; a refusal, with the reason in words, of a change some
// entry cannot take.
Result<std::vector<RunChange>> PlanMp4Change(const Mp4Layout& layout, const FourCC& to);

// The same with a code for each entry, in order; with `dolbyBoxes`, each
// Dolby Vision record in a dvcC or dvvC box the other of the two where its
// profile calls for it. A record that contradicts itself or its entry is
// refused, whatever the change.
Result<std::vector<RunChange>> PlanMp4Change(const Mp4Layout& layout, std::span<const FourCC> each,
                                             bool dolbyBoxes = false);

} // namespace velmora
