/*
 * Recomputes the checksums stored in a header's loaded regions, to compare them with the stored
 * values or to overwrite them. Checking and sealing share one computation, so a sealed field
 * matches when checked next. Offsets are file offsets, resolved through the regions.
 */
#include "write/Checksums.h"

#include "Bytes.h"
#include "checksum/Crc32.h"
#include "checksum/OggCrc.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr std::size_t kLen = 4;

// An Ogg page's checksum is taken with its own field as zero.
std::uint32_t OggOver(std::span<const std::uint8_t> covered, std::uint64_t from, std::uint64_t field)
{
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < covered.size(); ++i) {
        const std::uint64_t at = from + i;
        // With from 100 and field 122, indexes 22 to 25 count as zero.
        crc = OggCrcStep(crc, at >= field && at < field + kLen ? 0 : covered[i]);
    }
    return crc;
}

} // namespace

std::optional<std::uint32_t> ComputedChecksum(const Regions& regions, const ChecksumField& sum)
{
    // Keeps the length below from wrapping around.
    if (sum.To < sum.From)
        return std::nullopt;
    const auto covered = BytesAt(regions, sum.From, std::size_t(sum.To - sum.From));
    if (covered.size() != sum.To - sum.From)
        return std::nullopt;
    switch (sum.Kind) {
    case ChecksumKind::OggPage:
        return OggOver(covered, sum.From, sum.Offset);
    case ChecksumKind::EbmlCrc32:
        return Crc32(covered);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> StoredChecksum(const Regions& regions, const ChecksumField& sum)
{
    const auto stored = BytesAt(regions, sum.Offset, kLen);
    if (stored.size() != kLen)
        return std::nullopt;
    return ReadLe32(stored, 0);
}

bool ChecksumMatches(const Regions& regions, const ChecksumField& sum)
{
    const auto computed = ComputedChecksum(regions, sum);
    // Two empty optionals compare equal, so without the first test an uncomputable checksum could
    // pass as matching.
    return computed && computed == StoredChecksum(regions, sum);
}

bool ChecksumsMatch(const Regions& regions, const std::vector<ChecksumField>& sums)
{
    // An empty list matches.
    return std::all_of(sums.begin(), sums.end(),
                       [&](const ChecksumField& sum) { return ChecksumMatches(regions, sum); });
}

void SealChecksums(Regions& regions, const std::vector<ChecksumField>& sums)
{
    for (const ChecksumField& sum : sums) {
        // Computed inside the loop, so it sees the values written by earlier rounds.
        const auto computed = ComputedChecksum(regions, sum);
        const auto field = BytesAt(regions, sum.Offset, kLen);
        // A checksum not wholly held is left as it was, without a report.
        if (computed && field.size() == kLen)
            WriteLe32(field, 0, *computed);
    }
}

} // namespace velmora
