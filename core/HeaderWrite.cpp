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

Result<std::vector<std::uint8_t>> CheckStillLoaded(PosixFile& file, const Expected& expected,
                                                   const std::string& path)
{
    const auto changed = [&](const std::string& why) {
        return During(Fail(FailureKind::Changed, why), FailureStep::Check, path);
    };
    if (!file.Identity().SameFileAs(expected.Identity))
        return changed("Another file now has its name.");
    if (file.Identity().Size != expected.Identity.Size)
        return changed("Its length is not what it was.");
    std::vector<std::uint8_t> now;
    FileSource source(file);
    if (auto read = source.ReadUpTo(now, expected.Header.size()); !read)
        return During(read.Error(), FailureStep::ReadAgain, path);
    const bool sameHeader = Same(now, expected.Header) || Same(now, expected.LastWritten);
    if (sameHeader && file.Identity().SameTimes(expected.Identity))
        return now;
    if (expected.EarlierWriteTorn)
        return changed("An earlier apply of Velmora stopped part-way, so its header may be only partly written.");
    if (!sameHeader)
        return changed("Another program changed its header.");
    return changed("Another program wrote to it.");
}

namespace {

bool HasChecksum(const HeaderLayout& layout) { return layout.Format == HeaderFormat::Ogm || !layout.Crcs.empty(); }

std::vector<ByteRun> ChangedRuns(std::span<const std::uint8_t> onDisk, std::span<const std::uint8_t> header,
                                 const HeaderLayout& layout)
{
    std::vector<ByteRun> runs;
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (onDisk[i] == header[i])
            continue;
        if (!runs.empty() && (runs.back().To == i || HasChecksum(layout)))
            runs.back().To = i + 1;
        else
            runs.push_back({i, i + 1});
    }
    return runs;
}

} // namespace

std::vector<ByteRun> PlannedRuns(std::span<const std::uint8_t> onDisk, std::span<const std::uint8_t> header,
                                 const HeaderLayout& layout)
{
    return ChangedRuns(onDisk, header, layout);
}

Result<Written> WriteChanges(PosixFile& file, std::span<const std::uint8_t> onDisk,
                             std::span<const std::uint8_t> header, const HeaderLayout& layout,
                             const std::string& path)
{
    Written written{ChangedRuns(onDisk, header, layout), {}};
    bool wroteAny = false;
    for (const ByteRun& run : written.Runs) {
        auto done = file.WriteAt(run.From, header.subspan(run.From, run.To - run.From));
        if (!done) {
            Failure failure = done.Error();
            failure.Changed = failure.Changed || wroteAny;
            return During(failure, FailureStep::Write, path);
        }
        wroteAny = true;
    }
    if (auto restat = file.Restat(); !restat) {
        Failure failure = restat.Error();
        failure.Changed = wroteAny;
        return During(failure, FailureStep::Write, path);
    }
    written.Identity = file.Identity();
    return written;
}

Status FinishWrite(PosixFile& file, std::span<const std::uint8_t> header, const Written& written,
                   const HeaderLayout& layout, const std::string& path)
{
    if (auto synced = file.Sync(); !synced) {
        Failure failure = Fail(FailureKind::IoError,
                               "The system could not confirm that the new header reached the disk. " +
                                   ReasonSentence(synced.Error()),
                               true);
        return During(failure, FailureStep::Write, path);
    }
    // Read from the storage, not from the copy in the cache that the write left.
    file.DropCached(0, header.size());
    std::vector<std::uint8_t> back;
    FileSource source(file);
    if (auto read = source.ReadUpTo(back, header.size()); !read) {
        Failure failure = read.Error();
        failure.Changed = true;
        return During(failure, FailureStep::ReadBack, path);
    }
    const bool runsBack = back.size() == header.size() &&
                          std::all_of(written.Runs.begin(), written.Runs.end(), [&](const ByteRun& run) {
                              return std::equal(header.begin() + std::ptrdiff_t(run.From),
                                                header.begin() + std::ptrdiff_t(run.To),
                                                back.begin() + std::ptrdiff_t(run.From));
                          });
    if (!runsBack || !FormatValid(back, layout))
        return During(Fail(FailureKind::IoError, "The header read back is not the header that was written.", true),
                      FailureStep::Write, path);
    if (auto closed = file.Close(); !closed) {
        Failure failure = closed.Error();
        failure.Changed = true;
        return During(failure, FailureStep::Write, path);
    }
    return Done{};
}

} // namespace velmora
