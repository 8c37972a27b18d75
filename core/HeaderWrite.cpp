#include "HeaderWrite.h"

#include "AviHeader.h"
#include "HeaderSource.h"
#include "MkvHeader.h"
#include "OgmPage.h"

#include <algorithm>

namespace velmora {

void PrepareLoaded(std::span<std::uint8_t> headerBuf, const HeaderLayout& layout)
{
    if (layout.Format == HeaderFormat::Ogm)
        ClearOgmChecksum(headerBuf, layout);
}

void StoreCodes(std::span<std::uint8_t> headerBuf, const HeaderLayout& layout, std::size_t writeLen,
                const NewCodes& codes)
{
    switch (layout.Format) {
    case HeaderFormat::Avi:
        StoreAviCodes(headerBuf, layout, codes.Used, codes.Descr);
        break;
    case HeaderFormat::Ogm:
        StoreOgmCode(headerBuf, layout, writeLen, codes.Used.value_or(layout.Used->Loaded));
        break;
    case HeaderFormat::Mkv:
        StoreMkvCode(headerBuf, layout, codes.Used.value_or(layout.Used->Loaded));
        break;
    }
}

namespace {

bool FormatValid(std::span<const std::uint8_t> written, const HeaderLayout& layout)
{
    switch (layout.Format) {
    case HeaderFormat::Avi:
        return true; // RIFF carries no checksum
    case HeaderFormat::Ogm:
        return OgmPageValid(written, layout);
    case HeaderFormat::Mkv:
        return MkvCrcsValid(written, layout);
    }
    return false;
}

bool Same(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

} // namespace

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

Status CheckStillLoaded(PosixFile& file, const Expected& expected, const std::string& path)
{
    const std::string headline = Quoted(path) + " changed since it was opened, so the codes were not applied.";
    const std::string again = " Open it again to see its codes.";
    const auto changed = [&](const std::string& why) {
        return WithHeadline(Fail(FailureKind::Changed, why + again), headline);
    };
    if (!file.Identity().SameFileAs(expected.Identity))
        return changed("Another file now has its name.");
    if (file.Identity().Size != expected.Identity.Size)
        return changed("Its length is not what it was.");
    std::vector<std::uint8_t> now;
    FileSource source(file);
    if (auto read = source.ReadUpTo(now, expected.Header.size()); !read)
        return WithHeadline(read.Error(), "Could not read " + Quoted(path) + " again.");
    if (Same(now, expected.Header) || Same(now, expected.LastWritten))
        return Done{};
    if (expected.EarlierWriteTorn)
        return changed("An earlier apply of Velmora stopped part-way, so its header may be only partly written.");
    return changed("Another program changed its header.");
}

Status WriteHeader(PosixFile& file, std::span<const std::uint8_t> header, const std::string& path)
{
    if (auto written = file.WriteAt(0, header); !written)
        return WithHeadline(written.Error(), "Could not write " + Quoted(path) + ".");
    return Done{};
}

Status SyncAndVerify(PosixFile& file, std::span<const std::uint8_t> header, const HeaderLayout& layout,
                     const std::string& path)
{
    const std::string headline = "Could not write " + Quoted(path) + ".";
    if (auto synced = file.Sync(); !synced) {
        Failure failure = Fail(FailureKind::IoError,
                               "The system could not confirm that the new header reached the disk. " +
                                   ReasonSentence(synced.Error()),
                               true);
        return WithHeadline(failure, headline);
    }
    std::vector<std::uint8_t> back;
    FileSource source(file);
    if (auto read = source.ReadUpTo(back, header.size()); !read) {
        Failure failure = read.Error();
        failure.Changed = true;
        return WithHeadline(failure, "Could not read back " + Quoted(path) + ".");
    }
    if (!Same(back, header) || !FormatValid(back, layout))
        return WithHeadline(Fail(FailureKind::IoError, "The header read back is not the header that was written.", true),
                            headline);
    if (auto closed = file.Close(); !closed) {
        Failure failure = closed.Error();
        failure.Changed = true;
        return WithHeadline(failure, headline);
    }
    return Done{};
}

} // namespace velmora
