#include "flows/LoadedHeader.h"

#include "formats/Containers.h"
#include "header/HeaderSource.h"
#include "write/WriteSteps.h"

#include <algorithm>

namespace velmora {

namespace {

// A box whose text is still the one shown at load gives back the loaded bytes
// exactly, even when a zero byte cut the text short.
std::optional<FourCC> EncodeBox(const std::string& text, const std::optional<CodeField>& field)
{
    if (!field)
        return std::nullopt;
    if (text == CodeToText(field->Loaded))
        return field->Loaded;
    return TextToCode(text);
}

// The end of the header prefix the window's buffer mirrors: every field
// and checksum in one region from offset 0, within the buffer.
std::int32_t PrefixLen(const HeaderImage& image)
{
    const std::uint64_t end = WriteEnd(image.Layout);
    const bool prefix =
        !image.Read.empty() && image.Read.front().Offset == 0 && end <= image.Read.front().End() && end <= FirstReadLen;
    return prefix ? std::int32_t(end) : 0;
}

} // namespace

void LoadedHeader::AllocateHeaderBuf() { HeaderBuf = std::make_unique<std::uint8_t[]>(FirstReadLen); }

void LoadedHeader::ReleaseHeaderBuf() { HeaderBuf.reset(); }

Result<HeaderCodes> LoadedHeader::Open(const std::string& path)
{
    if (!HeaderBuf)
        return During(Fail(FailureKind::NotLoaded, Say(SentenceId::NoHeaderBuf)), FailureStep::Open, path);
    auto file = File::OpenExisting(path);
    if (!file)
        return During(file.Error(), FailureStep::Open, path);
    FileSource source(*file);
    auto image = LoadHeader(source);
    if (!image)
        return During(image.Error(), FailureStep::Open, path);
    const StreamInfo stream = StreamIn(source, image->Layout);
    const FileIdentity identity = file->Identity();
    if (auto closed = file->Close(); !closed)
        return During(closed.Error(), FailureStep::Open, path);

    // Verified: only now does this file replace the one loaded before.
    WriteLen = PrefixLen(*image);
    if (WriteLen > 0) {
        const Region& prefix = image->Read.front();
        std::copy_n(prefix.Bytes.begin(), std::min(prefix.Bytes.size(), FirstReadLen), HeaderBuf.get());
        PrepareLoaded(std::span(HeaderBuf.get(), FirstReadLen), image->Layout);
    }
    IsOgm = image->Layout.Format == HeaderFormat::Ogm;
    FilePath = path;
    identity_ = identity;
    image_ = std::move(*image);
    lastWritten_.clear();
    writeTorn_ = false;
    HeaderCodes codes = CodesIn(image_->Read, image_->Layout);
    codes.Stream = stream;
    return codes;
}

Status LoadedHeader::Apply(const std::string& usedText, const std::string& descrText, const BeforeWrite& beforeWrite)
{
    if (!IsLoaded() || !HeaderBuf)
        return Fail(FailureKind::NotLoaded, Say(SentenceId::NoFileOpen));
    auto edited = StoreBoxes(usedText, descrText);
    if (!edited)
        return edited.Error();
    Mirror(*edited);
    auto file = File::OpenExisting(FilePath);
    if (!file)
        return During(file.Error(), FailureStep::OpenAgain, FilePath);
    const auto onDisk = CheckStillLoaded(*file, {identity_, image_->Read, lastWritten_, writeTorn_}, FilePath);
    if (!onDisk)
        return onDisk.Error();
    // An apply that changes no byte has nothing to record.
    const auto runs = ChangedRuns(*onDisk, *edited, image_->Layout);
    if (beforeWrite && !runs.empty())
        if (auto approved = beforeWrite(file->Identity(), runs); !approved)
            return During(approved.Error(), FailureStep::Write, FilePath);
    // The journal's write and sync leave a moment for a program that takes no lock.
    if (auto still = StillAsRead(*file, FileIdentity(file->Identity()), runs, FilePath); !still)
        return still.Error();
    auto written = WriteChanges(*file, *onDisk, *edited, image_->Layout, FilePath);
    if (written)
        if (auto restat = RestatWritten(*file, *written, FilePath); !restat)
            written = restat.Error();
    if (!written) {
        writeTorn_ = writeTorn_ || written.Error().Changed;
        return written.Error();
    }
    lastWritten_ = *edited;
    writeTorn_ = false;
    identity_ = written->Identity;
    return FinishWrite(*file, *edited, *written, image_->Layout, FilePath);
}

Result<Regions> LoadedHeader::StoreBoxes(const std::string& usedText, const std::string& descrText)
{
    const HeaderLayout& layout = image_->Layout;
    const auto used = EncodeBox(usedText, layout.Used);
    const auto descr = EncodeBox(descrText, layout.Descr);
    const bool usedBad = layout.Used && !used;
    if (usedBad || (layout.Descr && !descr))
        return During(Fail(FailureKind::BadCode, Say(SentenceId::NotLatin1, {Literal(usedBad ? usedText : descrText)})),
                      FailureStep::Store, FilePath);
    auto stored = StoreCodes(*image_, {used, descr});
    if (!stored)
        return During(stored.Error(), FailureStep::Store, FilePath);
    return stored;
}

// The buffer holds what apply writes: the prefix with the new codes.
void LoadedHeader::Mirror(const Regions& regions)
{
    if (WriteLen > 0)
        std::copy_n(regions.front().Bytes.begin(), std::size_t(WriteLen), HeaderBuf.get());
}

std::string FileNamePart(const std::string& path)
{
#ifdef _WIN32
    const auto slash = path.find_last_of("/\\:"); // a drive's "C:" too
#else
    const auto slash = path.rfind('/');
#endif
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace velmora
