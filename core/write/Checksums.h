#pragma once
// The checksums a container keeps around its codes, by kind and by file
// offset: what their bytes should be, and whether they match.

#include "header/HeaderImage.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

// The value the checksum's covered bytes give; nothing when a region does
// not hold them all.
std::optional<std::uint32_t> ComputedChecksum(const Regions& regions, const ChecksumField& sum);

// The value stored in its four bytes.
std::optional<std::uint32_t> StoredChecksum(const Regions& regions, const ChecksumField& sum);

bool ChecksumMatches(const Regions& regions, const ChecksumField& sum);
bool ChecksumsMatch(const Regions& regions, const std::vector<ChecksumField>& sums);

// Gives each checksum the value of the bytes it covers, in order: innermost
// first, so an outer one covers an inner one's new value.
void SealChecksums(Regions& regions, const std::vector<ChecksumField>& sums);

} // namespace velmora
