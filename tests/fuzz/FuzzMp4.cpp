// Any bytes as an MP4 file: the walk never misbehaves and never reads more
// than its bound; when it accepts, its regions are the file's bytes, and a
// planned change writes only code and completeness bytes, after which the
// file loads again with the new code at the same offsets.

#include "FourCC.h"
#include "Sentences.h"
#include "header/HeaderSource.h"
#include "mp4/Mp4Config.h"
#include "mp4/Mp4Walk.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace velmora;

namespace {

void Require(bool ok)
{
    if (!ok)
        std::abort();
}

bool MayChange(const Mp4Layout& layout, std::uint64_t at)
{
    return std::any_of(layout.Entries.begin(), layout.Entries.end(), [&](const Mp4Entry& e) {
        return (at >= e.CodeOffset && at < e.CodeOffset + 4) ||
               std::find(e.CompletenessBytes.begin(), e.CompletenessBytes.end(), at) != e.CompletenessBytes.end();
    });
}

void CheckChange(std::span<const std::uint8_t> input, const Mp4Layout& layout, const FourCC& to)
{
    const auto edits = PlanMp4Change(layout, to);
    if (!edits) {
        Require(!ReasonOf(edits.Error()).empty());
        return;
    }
    std::vector<std::uint8_t> changed(input.begin(), input.end());
    for (const RunChange& e : *edits) {
        Require(e.Offset < input.size() && e.Old[0] == input[e.Offset] && e.Old[0] != e.New[0] &&
                MayChange(layout, e.Offset));
        changed[e.Offset] = e.New[0];
    }
    MemorySource source(changed);
    const auto again = LoadMp4(source);
    // An entry that promised every parameter set out of band had no sample
    // read; under a code that promises none, the load reads them, and may
    // then find one damaged. That is the file's, not the change's.
    const bool unread = std::all_of(layout.Entries.begin(), layout.Entries.end(),
                                    [](const Mp4Entry& e) { return mp4::PromisesAllSets(e.Code); });
    if (!again && unread && !mp4::PromisesAllSets(to))
        return;
    Require(again.Ok() && again->Entries.size() == layout.Entries.size());
    for (std::size_t i = 0; i < layout.Entries.size(); ++i) {
        Require(again->Entries[i].CodeOffset == layout.Entries[i].CodeOffset && again->Entries[i].Code == to);
        Require(again->Entries[i].CompletenessBytes == layout.Entries[i].CompletenessBytes);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    MemorySource source(input);
    const auto layout = LoadMp4(source);
    if (!layout) {
        Require(!ReasonOf(layout.Error()).empty() && !layout.Error().Changed);
        return 0;
    }
    Require(layout->BytesRead <= Mp4MaxRead && !layout->Entries.empty());
    for (const Region& r : layout->Read)
        Require(r.End() <= size && std::equal(r.Bytes.begin(), r.Bytes.end(), data + r.Offset));
    for (const Mp4Entry& e : layout->Entries) {
        Require(e.CodeOffset + 4 <= size && CodeAt(input, std::size_t(e.CodeOffset)) == e.Code);
        Require(e.ConfigSound == Render(e.ConfigProblem).empty());
        for (std::uint64_t at : e.CompletenessBytes)
            Require(at < size);
    }
    // The code each entry can become, and one taken from the input itself.
    for (const Mp4Entry& e : layout->Entries)
        for (const FourCC& to : Mp4CodesFor(e.Code))
            CheckChange(input, *layout, to);
    if (size >= 4)
        CheckChange(input, *layout, CodeAt(input, size - 4));
    return 0;
}
