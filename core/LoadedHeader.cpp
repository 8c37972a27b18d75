#include "LoadedHeader.h"

#include "HeaderSource.h"
#include "HeaderWrite.h"
#include "LoadHeader.h"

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

std::string BoxText(const std::optional<CodeField>& field) { return field ? CodeToText(field->Loaded) : std::string(); }

} // namespace

void LoadedHeader::AllocateHeaderBuf() { HeaderBuf = std::make_unique<std::uint8_t[]>(HeaderBufSize); }

void LoadedHeader::ReleaseHeaderBuf() { HeaderBuf.reset(); }

Result<OpenView> LoadedHeader::Open(const std::string& path)
{
    if (!HeaderBuf)
        return During(Fail(FailureKind::NotLoaded, "No header buffer is allocated."), FailureStep::Open, path);
    auto file = PosixFile::OpenExisting(path);
    if (!file)
        return During(file.Error(), FailureStep::Open, path);
    FileSource source(*file);
    auto image = LoadHeader(source);
    if (!image)
        return During(image.Error(), FailureStep::Open, path);
    const FileIdentity identity = file->Identity();
    if (auto closed = file->Close(); !closed)
        return During(closed.Error(), FailureStep::Open, path);

    // Verified: only now does this file replace the one loaded before.
    std::copy(image->Bytes.begin(), image->Bytes.end(), HeaderBuf.get());
    PrepareLoaded(std::span(HeaderBuf.get(), HeaderBufSize), image->Layout);
    WriteLen = image->WriteLen;
    IsOgm = image->Layout.Format == HeaderFormat::Ogm;
    FilePath = path;
    identity_ = identity;
    layout_ = image->Layout;
    loaded_ = std::move(image->Bytes);
    lastWritten_.clear();
    writeTorn_ = false;
    const bool isAvi = layout_->Format == HeaderFormat::Avi;
    return OpenView{BoxText(layout_->Used), BoxText(layout_->Descr), layout_->Used.has_value(),
                    isAvi && layout_->Descr.has_value(), FileNamePart(path)};
}

Status LoadedHeader::Apply(const std::string& usedText, const std::string& descrText)
{
    if (!IsLoaded() || !HeaderBuf)
        return Fail(FailureKind::NotLoaded, "No file is open.");
    if (auto stored = StoreBoxes(usedText, descrText); !stored)
        return stored;
    auto file = PosixFile::OpenExisting(FilePath);
    if (!file)
        return During(file.Error(), FailureStep::OpenAgain, FilePath);
    const std::span<const std::uint8_t> header(HeaderBuf.get(), std::size_t(WriteLen));
    const auto onDisk = CheckStillLoaded(*file, {identity_, loaded_, lastWritten_, writeTorn_}, FilePath);
    if (!onDisk)
        return onDisk.Error();
    const auto written = WriteChanges(*file, *onDisk, header, *layout_, FilePath);
    if (!written) {
        writeTorn_ = writeTorn_ || written.Error().Changed;
        return written.Error();
    }
    lastWritten_ = loaded_;
    std::copy(header.begin(), header.end(), lastWritten_.begin());
    writeTorn_ = false;
    identity_ = written->Identity;
    return FinishWrite(*file, header, *written, *layout_, FilePath);
}

Status LoadedHeader::StoreBoxes(const std::string& usedText, const std::string& descrText)
{
    const auto used = EncodeBox(usedText, layout_->Used);
    const auto descr = EncodeBox(descrText, layout_->Descr);
    const bool usedBad = layout_->Used && !used;
    if (usedBad || (layout_->Descr && !descr))
        return During(Fail(FailureKind::BadCode, "The code \"" + (usedBad ? usedText : descrText) +
                                                     "\" has a character that a code cannot hold: only "
                                                     "ISO-8859-1 (Latin-1) characters can be stored."),
                      FailureStep::Store, FilePath);
    StoreCodes(std::span(HeaderBuf.get(), HeaderBufSize), *layout_, std::size_t(WriteLen), {used, descr});
    return Done{};
}

std::string FileNamePart(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace velmora
