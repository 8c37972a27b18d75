#pragma once
// A checksum that fails around a code: whether the mismatch is what an
// interrupted change of the code leaves, and which bytes make the header
// whole again. Pure logic over bytes already read; nothing is read or written.
//
// Both checksums Velmora keeps valid (the Ogg page checksum and EBML's
// CRC-32) are linear over GF(2): flipping one bit of the code flips a fixed
// set of checksum bits, whatever the other bytes hold. So for the bytes as
// they are and a stored checksum there is exactly one value of the four code
// bytes that makes the checksum fit (32 equations in 32 unknowns, always
// solvable for 32 consecutive bits under a degree-32 polynomial).

#include "FourCC.h"
#include "Result.h"
#include "header/HeaderImage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora {

// The one code that makes an Ogg page's checksum `stored`: `page` is the
// whole page (its checksum field at `checksumAt` is read as zero), the code
// at `codeAt` in it.
std::optional<FourCC> CodeThatFitsOgg(std::span<const std::uint8_t> page, std::size_t codeAt, std::size_t checksumAt,
                                      std::uint32_t stored);

// The same for an EBML CRC-32 element: `covered` is what it covers (the rest
// of its parent after its value), the code at `codeAt` in it.
std::optional<FourCC> CodeThatFitsEbml(std::span<const std::uint8_t> covered, std::size_t codeAt, std::uint32_t stored);

// Whether four bytes may be a code a file held, rather than the chance
// result of damage: letters, digits, space, '.', '_' or '-', then zero bytes
// only; or a bitmap compression number 0 to 3 (uncompressed RGB, the two
// run-length codings, bit masks) stored as a number. Codes met in files are
// of these; four random bytes pass about once in 230 times (any printable
// ASCII would let one in 50 through). A change from a code of other bytes is
// therefore refused, not repaired: the safe side.
bool PlausibleCode(const FourCC& code);

// What a change of the code writes: the code, and the checksums that cover
// it, innermost first (an outer one covers the inner ones' values too).
struct CodeFields {
    std::size_t CodeAt = 0;
    std::vector<ChecksumField> Checksums;
};

enum class MendKind {
    None,            // the checksums fit the bytes as they are
    CodePutBack,     // the code the checksums were written for is stored again
    ChecksumsRedone, // the code was written whole; checksums made to fit it
    ChangeCompleted, // the journal's new bytes are written whole
};

struct Mend {
    MendKind Kind = MendKind::None;
    std::vector<std::uint8_t> Bytes; // as they must read afterwards
    FourCC Code{};                   // the code they then hold
};

// The rule of repair. A failing checksum is mended only where the mismatch
// is what an interrupted change of the code leaves:
// - with a journal, it alone decides: every byte of its runs is old or new,
//   as a write cut short leaves them (in any order), and the new bytes make every checksum
//   fit; the change is completed (the user asked for it, all of it is known).
// - without: either every checksum is whole and fits one plausible code
//   other than the one in the bytes (the code was cut short, whichever of
//   code and checksum was written first): that code is put back, as the
//   checksums attest that the file held it, and no code that was never whole
//   is sealed in; or the code is whole and each differing checksum holds the
//   value for one plausible other code, or is a mix of that value and the
//   one the code needs (a prefix of one, the rest of the other, as a cut
//   write leaves it): the checksums are redone for the code. Where a single
//   checksum differs and is such a mix, the other code shows only in part
//   and cannot be solved for: a prefix or suffix of the right value must show.
// Anything else is damage Velmora did not cause: nothing. Without a journal
// chance can fool the rule: about one random damage in ninety looks like a
// cut write (a plausible code fits about 1 in 230 times, a first or last
// checksum byte agrees 1 in 128). So repair writes what the rule finds
// without a journal only where the user names the code it gives (Repair.h).
std::optional<Mend> MendTornChange(std::span<const std::uint8_t> bytes, const CodeFields& fields,
                                   const std::vector<RunChange>& journal = {});

} // namespace velmora
