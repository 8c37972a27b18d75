// Any bytes as the start of a file: the loaders never misbehave, and when they
// accept, the regions to write differ from the input only in the code fields
// and the checksum fields (an OGM page's, Matroska's CRC-32 elements), and
// every checksum matches afterwards.

#include "Sentences.h"
#include "formats/Containers.h"
#include "write/Checksums.h"
#include "write/WriteSteps.h"

#include <cstdlib>
#include <vector>

using namespace velmora;

namespace {

void Require(bool ok)
{
    if (!ok)
        std::abort();
}

bool InField(std::uint64_t i, const std::optional<CodeField>& field)
{
    return field && i >= field->Offset && i < field->Offset + 4;
}

bool InChecksum(std::uint64_t i, const HeaderLayout& layout)
{
    for (const ChecksumField& sum : layout.Checksums)
        if (i >= sum.Offset && i < sum.Offset + 4)
            return true;
    return false;
}

void CheckRegions(const HeaderImage& image, std::span<const std::uint8_t> input)
{
    std::uint64_t end = 0;
    for (const Region& region : image.Read) {
        Require(region.Offset >= end && region.End() <= input.size());
        Require(std::equal(region.Bytes.begin(), region.Bytes.end(), input.begin() + std::ptrdiff_t(region.Offset)));
        end = region.End();
    }
    const HeaderLayout& layout = image.Layout;
    Require(layout.Used || layout.Descr);
    const Container& row = ContainerOf(layout.Format);
    Require((row.HasUsed || !layout.Used) && (row.HasDescr || !layout.Descr));
    for (const auto& field : {layout.Used, layout.Descr})
        Require(!field || BytesAt(image.Read, field->Offset, 4).size() == 4);
    for (const ChecksumField& sum : layout.Checksums)
        Require(sum.From <= sum.To &&
                BytesAt(image.Read, sum.From, std::size_t(sum.To - sum.From)).size() == sum.To - sum.From);
    Require(ChecksumsMatch(image.Read, layout.Checksums)); // verified at load
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    MemorySource source(input);
    const auto result = LoadHeader(source);
    if (!result) {
        Require(!ReasonOf(result.Error()).empty());
        return 0;
    }
    const HeaderImage& image = *result;
    const HeaderLayout& layout = image.Layout;
    CheckRegions(image, input);

    // Codes taken from the input itself, so every byte value gets stored.
    const FourCC used = CodeAt(input, size - 4);
    const FourCC descr = CodeAt(input, size / 2);
    const auto stored = StoreCodes(image, {used, descr});
    if (!stored)
        return 0;
    Require(stored->size() == image.Read.size());
    Require(ChecksumsMatch(*stored, layout.Checksums));
    for (std::size_t r = 0; r < stored->size(); ++r) {
        const Region& now = (*stored)[r];
        const Region& was = image.Read[r];
        Require(now.Offset == was.Offset && now.Bytes.size() == was.Bytes.size());
        for (std::size_t i = 0; i < now.Bytes.size(); ++i) {
            const std::uint64_t at = now.Offset + i;
            const bool mayDiffer = InField(at, layout.Used) || InField(at, layout.Descr) || InChecksum(at, layout);
            Require(mayDiffer || now.Bytes[i] == was.Bytes[i]);
        }
    }
    // The code texts round-trip up to the first zero byte.
    FourCC shown = layout.Used ? layout.Used->Loaded : layout.Descr->Loaded;
    const auto back = TextToCode(CodeToText(shown));
    Require(back.has_value());
    for (std::size_t i = 0, zero = 0; i < 4; ++i) {
        zero = zero || shown[i] == 0;
        Require((*back)[i] == (zero ? 0 : shown[i]));
    }
    return 0;
}
