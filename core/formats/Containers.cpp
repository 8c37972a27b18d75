/*
 * Routes work on a video header through a table with one row of function pointers per container.
 * LoadHeader picks the row from the file's first bytes and runs its loader; after that the format
 * kept in the layout or the codes finds the row again for storing, stream reading and target
 * codes. CodesIn turns loaded regions into codes, CheckFits judges new ones against them, and
 * StoreCodes returns edited regions without touching the file. The table is constant, so the
 * functions share no changing state. Places of the used code are numbered alike throughout: 0 is
 * the layout's Used, i + 1 is UsedAlso[i].
 */
#include "formats/Containers.h"

#include "avi/AviWalk.h"
#include "formats/Recognise.h"
#include "mkv/MkvWalk.h"
#include "mp4/Mp4Container.h"
#include "mp4/Mp4Walk.h"
#include "ogm/OgmWalk.h"
#include "write/Checksums.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace velmora {

namespace {

constexpr std::string_view kAviExtensions[] = {"avi"};
constexpr std::string_view kAviTypes[] = {"video/x-msvideo", "video/vnd.avi"};
constexpr std::string_view kOgmExtensions[] = {"ogm"};
constexpr std::string_view kOgmTypes[] = {"video/x-ogm+ogg"};
constexpr std::string_view kMkvExtensions[] = {"mkv"};
constexpr std::string_view kMkvTypes[] = {"video/x-matroska"};
constexpr std::string_view kMp4Extensions[] = {"mp4", "m4v", "mov", "3gp", "3g2"};
constexpr std::string_view kMp4Types[] = {"video/mp4", "video/quicktime", "video/3gpp", "video/3gpp2", "video/x-m4v"};

// Fits a container's frame finder to the StreamOf pointer. A finder's failure becomes the Unread
// reason, so a stream that can't be read is reported and doesn't stop the caller.
template <Result<std::vector<std::uint8_t>> (*Find)(HeaderSource&)>
StreamInfo FromFirstFrame(HeaderSource& source, const HeaderLayout&)
{
    const auto frame = Find(source);
    if (frame)
        return ReadStream(*frame);
    StreamInfo unread;
    unread.Unread = frame.Error().Reason;
    return unread;
}

// In the order users know them. The format test tries the rows with a test
// on the first bytes in this order; AVI takes every file no other row claims.
const std::array kContainers{
    Container{HeaderFormat::Avi, "AVI", kAviExtensions, kAviTypes, nullptr, LoadAviHeader, StoreInPlace, true, true,
              SentenceId::AviFields, std::nullopt, FromFirstFrame<AviFirstFrame>, nullptr, nullptr},
    Container{HeaderFormat::Ogm, "OGM", kOgmExtensions, kOgmTypes, IsOggCapture, LoadOgmHeader, StoreInPlace, true,
              false, SentenceId::OgmFields, SentenceId::OgmChecksums, FromFirstFrame<OgmFirstFrame>, nullptr,
              LoadOgmHeaderForRepair},
    Container{HeaderFormat::Mkv, "Matroska", kMkvExtensions, kMkvTypes, IsEbmlMagic, LoadMkvHeader, StoreInPlace, true,
              false, SentenceId::MkvFields, SentenceId::MkvChecksums, FromFirstFrame<MkvFirstFrame>, nullptr,
              LoadMkvHeaderForRepair},
    Container{HeaderFormat::Mp4, "MP4", kMp4Extensions, kMp4Types, IsMp4Start, LoadMp4Header, StoreMp4Codes, true,
              false, SentenceId::Mp4Fields, std::nullopt, Mp4Stream, Mp4Targets, nullptr, false, LoadMp4HeaderThorough},
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The name must be longer than the extension, which also keeps the index of the dot from wrapping
// below zero: "avi" fails, ".avi" passes.
bool EndsWithDotted(std::string_view name, std::string_view ext)
{
    if (name.size() <= ext.size() || name[name.size() - ext.size() - 1] != '.')
        return false;
    const auto tail = name.substr(name.size() - ext.size());
    // Only the name is lowered, so an extension in the table with a capital would never match.
    return std::equal(tail.begin(), tail.end(), ext.begin(), [](char a, char b) { return Lower(a) == b; });
}

// A missing field or a missing code leaves the bytes as loaded. Otherwise the field's four bytes
// must lie within the loaded regions, and the copy writes through the span into them.
void Put(Regions& regions, const std::optional<CodeField>& field, const std::optional<FourCC>& code)
{
    if (!field || !code)
        return;
    const auto bytes = BytesAt(regions, field->Offset, 4);
    assert(bytes.size() == 4);
    std::copy(code->begin(), code->end(), bytes.begin());
}

} // namespace

std::span<const Container> Containers() { return kContainers; }

const Container& ContainerOf(HeaderFormat format)
{
    for (const Container& row : kContainers)
        if (row.Format == format)
            return row;
    assert(false);
    return kContainers.back();
}

const Container& ContainerFor(std::span<const std::uint8_t> first)
{
    // The first claim wins, so a row's place in the table matters where two tests could accept the
    // same bytes.
    for (const Container& row : kContainers)
        if (row.Claims && row.Claims(first))
            return row;
    // Found by its missing test, not by its position; the table must keep one such row, or the
    // dereference below has nothing to point at.
    const auto fallback = std::find_if(kContainers.begin(), kContainers.end(), [](auto& row) { return !row.Claims; });
    return *fallback;
}

std::string ContainerNames() { return Render(ContainerNamesSentence()); }

Sentence ContainerNamesSentence()
{
    // The last name is passed apart from the comma list, as the sentence joins the two: here "AVI,
    // OGM, Matroska" and "MP4".
    std::string first;
    for (std::size_t i = 0; i + 1 < kContainers.size(); ++i)
        first += std::string(i == 0 ? "" : ", ") + std::string(kContainers[i].Name);
    return Say(SentenceId::AndList, {Literal(first), Literal(std::string(kContainers.back().Name))});
}

bool HasContainerExtension(std::string_view name)
{
    return std::any_of(kContainers.begin(), kContainers.end(), [&](const Container& row) {
        return std::any_of(row.Extensions.begin(), row.Extensions.end(),
                           [&](std::string_view ext) { return EndsWithDotted(name, ext); });
    });
}

HeaderCodes CodesIn(const Regions& regions, const HeaderLayout& layout)
{
    const auto code = [&](const std::optional<CodeField>& field) -> std::optional<FourCC> {
        if (!field)
            return std::nullopt;
        // A field outside the loaded regions reads as no code, just like a field the layout lacks.
        const auto bytes = BytesAt(regions, field->Offset, 4);
        return bytes.size() == 4 ? std::optional(CodeAt(bytes, 0)) : std::nullopt;
    };
    HeaderCodes codes{layout.Format,
                      layout.Name.empty() ? ContainerOf(layout.Format).Name : layout.Name,
                      code(layout.Used),
                      code(layout.Descr),
                      {},
                      {},
                      {},
                      layout.Dolby,
                      layout.DolbyEach,
                      std::nullopt,
                      false};
    // UsedEach stays empty for a single place. With more, an unreadable code is stored as four
    // zero bytes instead of being dropped, so that the indices still match the places.
    if (!layout.UsedAlso.empty()) {
        codes.UsedEach.push_back(codes.Used.value_or(FourCC{}));
        for (const CodeField& field : layout.UsedAlso)
            codes.UsedEach.push_back(code(field).value_or(FourCC{}));
        // A code is taken wherever the track differs from that of the place before, so a track's
        // places must be adjacent. With Used on track 1 and UsedAlso on 1, 2, 2, only i = 1 adds a
        // code, UsedEach[2]; the first place's code then goes in front, giving two. With one
        // track, Tracks stays empty.
        for (std::size_t i = 0; i < layout.UsedAlso.size(); ++i)
            if (layout.UsedAlso[i].Track != (i == 0 ? layout.Used->Track : layout.UsedAlso[i - 1].Track))
                codes.Tracks.push_back(codes.UsedEach[i + 1]);
        if (!codes.Tracks.empty())
            codes.Tracks.insert(codes.Tracks.begin(), codes.UsedEach.front());
    }
    return codes;
}

StreamInfo StreamIn(HeaderSource& source, const HeaderLayout& layout)
{
    const Container& row = ContainerOf(layout.Format);
    return row.StreamOf ? row.StreamOf(source, layout) : StreamInfo{};
}

std::vector<FourCC> TargetsOf(const HeaderCodes& codes)
{
    const Container& row = ContainerOf(codes.Format);
    return row.Targets ? row.Targets(codes) : std::vector<FourCC>{};
}

// Judges the codes against the stream first, then each place against its Dolby Vision record.
// CodesIn leaves Stream at its default, so the caller has to fill it before this check can use it.
Status CheckFits(const HeaderCodes& before, const NewCodes& codes, bool force)
{
    // An AVI handler of four zero bytes names no handler, not uncompressed video.
    const bool noHandler = codes.Descr && *codes.Descr == FourCC{};
    // Where the stream could not be read, its used code is what it claims to be.
    const auto claimed = before.Used ? before.Used : before.Descr;
    for (const auto& [code, had] :
         {std::pair{codes.Used, before.Used}, std::pair{noHandler ? std::nullopt : codes.Descr, before.Descr}}) {
        // A code that stays the same is not refused, even if it already disagrees with the stream.
        if (force || !code || !had || *code == *had)
            continue;
        if (auto words = CodeDoesNotFit(before.Stream, *code, claimed))
            return Fail(FailureKind::DoesNotFit, *words);
    }
    if (force || !codes.Used)
        return Done{};
    // Each place by its own record, with the code it gets.
    const std::size_t places = std::max<std::size_t>(1, before.UsedEach.size());
    // UsedEach is empty for a single place, hence the minimum of one round, which then falls back
    // to the file-wide code and record. Likewise a place beyond the end of the new UsedEach gets
    // the common Used code.
    for (std::size_t i = 0; i < places; ++i) {
        const auto from = i < before.UsedEach.size() ? std::optional(before.UsedEach[i]) : before.Used;
        const auto& dv = i < before.DolbyEach.size() ? before.DolbyEach[i] : before.Dolby;
        const FourCC to = i < codes.UsedEach.size() ? codes.UsedEach[i] : *codes.Used;
        if (dv && to != from)
            if (auto words = DolbyVisionRefusal(*dv, to))
                return Fail(FailureKind::DoesNotFit, *words);
    }
    return Done{};
}

Result<Regions> StoreInPlace(const HeaderImage& loaded, const NewCodes& codes)
{
    // Edits a copy, so the caller keeps the loaded bytes to compare with the result.
    Regions edited = loaded.Read;
    const auto each = [&](std::size_t i) -> std::optional<FourCC> {
        return i < codes.UsedEach.size() ? codes.UsedEach[i] : codes.Used;
    };
    Put(edited, loaded.Layout.Used, each(0));
    for (std::size_t i = 0; i < loaded.Layout.UsedAlso.size(); ++i)
        Put(edited, loaded.Layout.UsedAlso[i], each(i + 1));
    Put(edited, loaded.Layout.Descr, codes.Descr);
    // Must come after every Put, since the checksums have to cover the new codes.
    SealChecksums(edited, loaded.Layout.Checksums);
    return edited;
}

// The format test.

namespace {

// A file that is no video of ours: say what it is where its first bytes tell.
Result<HeaderImage> NamedIfKnown(Result<HeaderImage> loaded, HeaderSource& source)
{
    // Only these two failures may mean another type of file; others, such as damage, keep the
    // loader's own words.
    if (loaded ||
        (loaded.Error().Kind != FailureKind::UnknownFormat && loaded.Error().Kind != FailureKind::NoVideoStream))
        return loaded;
    std::vector<std::uint8_t> head;
    if (!ReadCapped(source, head, FirstReadLen))
        return loaded;
    // Only the reason is replaced; the failure kind stays, so callers that branch on it see no
    // difference.
    if (auto what = RecogniseContent(head))
        loaded.Error().Reason = Say(SentenceId::ItIsOther, {Say(*what), ContainerNamesSentence()});
    return loaded;
}

} // namespace

Result<HeaderImage> LoadHeader(HeaderSource& source, const LoadOptions& options)
{
    std::vector<std::uint8_t> bytes;
    if (auto read = source.ReadUpTo(bytes, FormatTestLen); !read)
        return read.Error();
    // ReadUpTo can succeed with fewer bytes than asked: a file of 26 is refused here, before a
    // row's test sees it.
    if (bytes.size() < FormatTestLen)
        return Fail(FailureKind::TooShort, Say(SentenceId::TooShortForVideo, {Literal(std::to_string(bytes.size())),
                                                                              Literal(std::to_string(FormatTestLen))}));
    const Container& container = ContainerFor(bytes);
    // Where a row has no thorough loader, the option quietly falls back to the usual one.
    const auto load = options.Thorough && container.LoadThorough ? container.LoadThorough : container.Load;
    return NamedIfKnown(load(source, std::move(bytes)), source);
}

// Doesn't ask whether the codes suit the stream; that is CheckFits, a separate call.
Result<Regions> StoreCodes(const HeaderImage& loaded, const NewCodes& codes)
{
    return ContainerOf(loaded.Layout.Format).Store(loaded, codes);
}

} // namespace velmora
