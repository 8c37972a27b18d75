#include "write/TornWrite.h"

#include "Bytes.h"
#include "checksum/Crc32.h"
#include "checksum/OggCrc.h"

#include <algorithm>
#include <array>
#include <functional>

namespace velmora {

namespace {

constexpr std::size_t kCodeLen = 4;
constexpr std::size_t kChecksumLen = 4;

// A code as 32 unknowns: bit i is bit i % 8 of byte i / 8.
FourCC CodeOf(std::uint32_t bits)
{
    FourCC code{};
    WriteLe32(code, 0, bits);
    return code;
}

// The x with sum over its set bits of columns[i] == want, by elimination over
// GF(2); nothing when the columns do not span `want`.
std::optional<std::uint32_t> Solve(const std::array<std::uint32_t, 32>& columns, std::uint32_t want)
{
    std::array<std::uint32_t, 32> pivot{}, made{}; // pivot[b] has b as its highest bit
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::uint32_t v = columns[i], from = std::uint32_t(1) << i;
        for (int b = 31; b >= 0 && v; --b) {
            if (!(v >> b & 1))
                continue;
            if (!pivot[std::size_t(b)]) {
                pivot[std::size_t(b)] = v;
                made[std::size_t(b)] = from;
                break;
            }
            v ^= pivot[std::size_t(b)];
            from ^= made[std::size_t(b)];
        }
    }
    std::uint32_t x = 0;
    for (int b = 31; b >= 0; --b) {
        if (!(want >> b & 1))
            continue;
        if (!pivot[std::size_t(b)])
            return std::nullopt;
        want ^= pivot[std::size_t(b)];
        x ^= made[std::size_t(b)];
    }
    return x;
}

// `checksumWith(code)` is affine in the code's bits: its value for zero, and
// for each single bit the change that bit makes, give every other value.
std::optional<FourCC> FitBy(const std::function<std::uint32_t(const FourCC&)>& checksumWith, std::uint32_t stored)
{
    const std::uint32_t base = checksumWith(CodeOf(0));
    std::array<std::uint32_t, 32> columns{};
    for (std::size_t i = 0; i < columns.size(); ++i)
        columns[i] = checksumWith(CodeOf(std::uint32_t(1) << i)) ^ base;
    const auto x = Solve(columns, stored ^ base);
    if (!x)
        return std::nullopt;
    return CodeOf(*x);
}

void PutCode(std::span<std::uint8_t> bytes, std::size_t at, const FourCC& code)
{
    std::copy(code.begin(), code.end(), bytes.begin() + std::ptrdiff_t(at));
}

std::uint32_t Compute(std::span<const std::uint8_t> bytes, const ChecksumField& field)
{
    const auto covered = bytes.subspan(field.From, field.To - field.From);
    if (field.Kind == ChecksumKind::EbmlCrc32)
        return Crc32(covered);
    std::uint32_t crc = 0;
    for (std::size_t i = field.From; i < field.To; ++i) {
        const bool inField = i >= field.Offset && i < field.Offset + kChecksumLen;
        crc = OggCrcStep(crc, inField ? 0 : bytes[i]);
    }
    return crc;
}

std::uint32_t Stored(std::span<const std::uint8_t> bytes, const ChecksumField& field)
{
    return ReadLe32(bytes, field.Offset);
}

// The bytes with `code` stored and the first `count` checksums made to fit it.
std::vector<std::uint8_t> WithCode(std::span<const std::uint8_t> bytes, const CodeFields& fields, const FourCC& code,
                                   std::size_t count)
{
    std::vector<std::uint8_t> made(bytes.begin(), bytes.end());
    PutCode(made, fields.CodeAt, code);
    for (std::size_t i = 0; i < count; ++i)
        WriteLe32(made, fields.Checksums[i].Offset, Compute(made, fields.Checksums[i]));
    return made;
}

std::vector<std::uint8_t> Whole(std::span<const std::uint8_t> bytes, const CodeFields& fields, const FourCC& code)
{
    return WithCode(bytes, fields, code, fields.Checksums.size());
}

// The one code for which checksum `i`, the inner ones made to fit it, is what is stored.
std::optional<FourCC> FitOf(std::span<const std::uint8_t> bytes, const CodeFields& fields, std::size_t i)
{
    const auto with = [&](const FourCC& code) {
        return Compute(WithCode(bytes, fields, code, i), fields.Checksums[i]);
    };
    return FitBy(with, Stored(bytes, fields.Checksums[i]));
}

bool FieldsValid(std::span<const std::uint8_t> bytes, const CodeFields& fields)
{
    if (fields.CodeAt + kCodeLen > bytes.size())
        return false;
    return std::all_of(fields.Checksums.begin(), fields.Checksums.end(), [&](const ChecksumField& f) {
        return f.From <= f.To && f.To <= bytes.size() && f.Offset + kChecksumLen <= bytes.size() &&
               (f.Kind == ChecksumKind::OggPage ? f.Offset >= f.From && f.Offset + kChecksumLen <= f.To
                                                : f.Offset + kChecksumLen <= f.From) &&
               fields.CodeAt >= f.From && fields.CodeAt + kCodeLen <= f.To;
    });
}

bool SameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Four stored bytes as a cut write leaves them: a prefix of `first`, the rest of `second`.
bool IsCutBetween(std::span<const std::uint8_t> stored, std::span<const std::uint8_t> first,
                  std::span<const std::uint8_t> second)
{
    for (std::size_t cut = 1; cut < kChecksumLen; ++cut)
        if (std::equal(stored.begin(), stored.begin() + std::ptrdiff_t(cut), first.begin()) &&
            std::equal(stored.begin() + std::ptrdiff_t(cut), stored.end(), second.begin() + std::ptrdiff_t(cut)))
            return true;
    return false;
}

std::span<const std::uint8_t> FieldIn(std::span<const std::uint8_t> bytes, const ChecksumField& field)
{
    return bytes.subspan(field.Offset, kChecksumLen);
}

// The code was cut short: every checksum is whole and they all fit one code.
std::optional<Mend> CodeCutShort(std::span<const std::uint8_t> bytes, const CodeFields& fields, const FourCC& now)
{
    const auto fit = FitOf(bytes, fields, 0);
    if (!fit || *fit == now || !PlausibleCode(*fit))
        return std::nullopt;
    auto mended = Whole(bytes, fields, *fit);
    for (const ChecksumField& field : fields.Checksums)
        if (!SameBytes(FieldIn(mended, field), FieldIn(bytes, field)))
            return std::nullopt;
    return Mend{MendKind::CodePutBack, std::move(mended), *fit};
}

// Whether each checksum is the value for the code now in the bytes (`now`),
// the value for `other`, or, for one of them at most, a cut between the two.
bool ChecksumsBetween(std::span<const std::uint8_t> bytes, const CodeFields& fields, std::span<const std::uint8_t> now,
                      std::span<const std::uint8_t> other)
{
    std::size_t cuts = 0;
    for (const ChecksumField& field : fields.Checksums) {
        const auto stored = FieldIn(bytes, field), a = FieldIn(now, field), b = FieldIn(other, field);
        if (SameBytes(stored, a) || SameBytes(stored, b))
            continue;
        if (!IsCutBetween(stored, a, b) && !IsCutBetween(stored, b, a))
            return false;
        ++cuts;
    }
    return cuts <= 1;
}

// The code is whole; a checksum write was cut short, or not yet made.
std::optional<Mend> ChecksumCutShort(std::span<const std::uint8_t> bytes, const CodeFields& fields, const FourCC& now)
{
    auto mended = Whole(bytes, fields, now);
    std::vector<const ChecksumField*> differing;
    for (const ChecksumField& field : fields.Checksums)
        if (!SameBytes(FieldIn(mended, field), FieldIn(bytes, field)))
            differing.push_back(&field);
    // One checksum, cut part-way: the other code's value shows only in part,
    // so it cannot be solved for; a prefix or suffix of the right value must show.
    if (differing.size() == 1) {
        const auto stored = FieldIn(bytes, *differing[0]), right = FieldIn(mended, *differing[0]);
        for (std::size_t cut = 1; cut < kChecksumLen; ++cut)
            if (std::equal(stored.begin(), stored.begin() + std::ptrdiff_t(cut), right.begin()) ||
                std::equal(stored.end() - std::ptrdiff_t(cut), stored.end(), right.end() - std::ptrdiff_t(cut)))
                return Mend{MendKind::ChecksumsRedone, std::move(mended), now};
    }
    // Otherwise a checksum still whole for the other end of the change names its code.
    for (std::size_t i = 0; i < fields.Checksums.size(); ++i) {
        const auto other = FitOf(bytes, fields, i);
        if (!other || *other == now || !PlausibleCode(*other))
            continue;
        if (ChecksumsBetween(bytes, fields, mended, Whole(bytes, fields, *other)))
            return Mend{MendKind::ChecksumsRedone, std::move(mended), now};
    }
    return std::nullopt;
}

// Each byte of the run holds its old or its new value: a write cut short
// leaves that, whichever of its bytes reached the storage (a device may
// persist its sectors out of order after a power cut).
bool RunPartlyWritten(std::span<const std::uint8_t> bytes, const RunChange& run)
{
    if (run.Old.size() != run.New.size() || run.Offset > bytes.size() || run.New.size() > bytes.size() - run.Offset)
        return false;
    const auto now = bytes.subspan(std::size_t(run.Offset), run.New.size());
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i] != run.Old[i] && now[i] != run.New[i])
            return false;
    return true;
}

std::optional<Mend> CompleteJournal(std::span<const std::uint8_t> bytes, const CodeFields& fields,
                                    const std::vector<RunChange>& journal)
{
    std::vector<std::uint8_t> mended(bytes.begin(), bytes.end());
    for (const RunChange& run : journal) {
        if (!RunPartlyWritten(bytes, run))
            return std::nullopt;
        std::copy(run.New.begin(), run.New.end(), mended.begin() + std::ptrdiff_t(run.Offset));
    }
    for (const ChecksumField& field : fields.Checksums)
        if (Compute(mended, field) != Stored(mended, field))
            return std::nullopt;
    const FourCC code = CodeAt(mended, fields.CodeAt);
    return Mend{MendKind::ChangeCompleted, std::move(mended), code};
}

} // namespace

std::optional<FourCC> CodeThatFitsOgg(std::span<const std::uint8_t> page, std::size_t codeAt, std::size_t checksumAt,
                                      std::uint32_t stored)
{
    const ChecksumField field{ChecksumKind::OggPage, checksumAt, 0, page.size()};
    if (!FieldsValid(page, {codeAt, {field}}))
        return std::nullopt;
    std::vector<std::uint8_t> made(page.begin(), page.end());
    return FitBy(
        [&](const FourCC& code) {
            PutCode(made, codeAt, code);
            return Compute(made, field);
        },
        stored);
}

std::optional<FourCC> CodeThatFitsEbml(std::span<const std::uint8_t> covered, std::size_t codeAt, std::uint32_t stored)
{
    if (codeAt + kCodeLen > covered.size())
        return std::nullopt;
    std::vector<std::uint8_t> made(covered.begin(), covered.end());
    return FitBy(
        [&](const FourCC& code) {
            PutCode(made, codeAt, code);
            return Crc32(made);
        },
        stored);
}

bool PlausibleCode(const FourCC& code)
{
    if (code[0] <= 3 && code[1] == 0 && code[2] == 0 && code[3] == 0)
        return true;
    bool padding = false;
    for (std::uint8_t c : code) {
        const bool character = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
                               c == '.' || c == '_' || c == '-';
        if (c == 0)
            padding = true;
        else if (padding || !character)
            return false;
    }
    return true;
}

std::optional<Mend> MendTornChange(std::span<const std::uint8_t> bytes, const CodeFields& fields,
                                   const std::vector<RunChange>& journal)
{
    if (!FieldsValid(bytes, fields) || fields.Checksums.empty())
        return std::nullopt;
    const FourCC now = CodeAt(bytes, fields.CodeAt);
    if (SameBytes(Whole(bytes, fields, now), bytes))
        return Mend{MendKind::None, {bytes.begin(), bytes.end()}, now};
    if (!journal.empty())
        return CompleteJournal(bytes, fields, journal);
    // The checksums' code first: where both readings fit, it is the likelier
    // (a cut code shows its checksums whole every time, a cut checksum
    // matches a plausible code only by chance).
    if (auto putBack = CodeCutShort(bytes, fields, now))
        return putBack;
    return ChecksumCutShort(bytes, fields, now);
}

} // namespace velmora
