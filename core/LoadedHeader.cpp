#include "LoadedHeader.h"

#include "AviHeader.h"
#include "OggCrc.h"
#include "OgmPage.h"

#include <algorithm>
#include <cstring>

namespace velmora {

namespace {

constexpr const char* kUnchanged = "The file has not been modified.";
constexpr const char* kMaybeDamaged = "The file may be damaged: its header may be only partly written.";

Failure MakeFailure(const std::string& headline, const std::string& reason, bool changed)
{
    return {headline + "\n\n" + reason + "\n\n" + (changed ? kMaybeDamaged : kUnchanged), changed};
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

std::string Sentence(const IoError& error) { return "The reason: " + error.Reason + "."; }

// A box whose text is still the one shown at load gives back the loaded bytes exactly,
// even when a zero byte cut the text short.
std::optional<FourCC> EncodeBox(const std::string& text, const FourCC& loaded)
{
    if (text == CodeToText(loaded))
        return loaded;
    return TextToCode(text);
}

} // namespace

void LoadedHeader::AllocateHeaderBuf() { HeaderBuf = std::make_unique<std::uint8_t[]>(HeaderBufSize); }

void LoadedHeader::ReleaseHeaderBuf() { HeaderBuf.reset(); }

OpenResult LoadedHeader::Open(const std::string& path)
{
    const std::string headline = "Could not open " + Quoted(path) + ".";
    if (!HeaderBuf)
        return {std::nullopt, Failure{headline + "\n\nNo header buffer is allocated.\n\n" + kUnchanged, false}};
    std::optional<IoError> error;
    PosixFile file = PosixFile::OpenExisting(path, error);
    if (error)
        return {std::nullopt, MakeFailure(headline, Sentence(*error), false)};
    FileSource source(file);
    LoadResult loaded = LoadHeader(source);
    if (!loaded.Image)
        return {std::nullopt, MakeFailure(headline, loaded.Problem, false)};
    const FileIdentity identity = file.Identity();
    if (!file.Close(error))
        return {std::nullopt, MakeFailure(headline, Sentence(*error), false)};

    // Verified: only now does this file replace the one loaded before.
    HeaderImage& image = loaded.Image.value();
    std::copy(image.Bytes.begin(), image.Bytes.end(), HeaderBuf.get());
    if (image.IsOgm)
        std::memset(HeaderBuf.get() + image.PageOffset + OggChecksumOffset, 0, 4);
    WriteLen = image.WriteLen;
    IsOgm = image.IsOgm;
    FilePath = path;
    identity_ = identity;
    image_ = std::move(image);
    lastWritten_.clear();
    const std::string descr = image_->Descr ? CodeToText(image_->Descr->Loaded) : std::string();
    return {OpenView{CodeToText(image_->Used.Loaded), descr, !IsOgm, FileNamePart(path)}, std::nullopt};
}

std::optional<Failure> LoadedHeader::Apply(const std::string& usedText, const std::string& descrText)
{
    if (!IsLoaded() || !HeaderBuf)
        return Failure{"No file is open.", false};
    if (auto failure = StoreCodes(usedText, descrText))
        return failure;
    std::optional<IoError> error;
    PosixFile file = PosixFile::OpenExisting(FilePath, error);
    if (error)
        return MakeFailure("Could not open " + Quoted(FilePath) + " again to write it.", Sentence(*error), false);
    if (auto failure = CheckUnchanged(file))
        return failure;
    return WriteAndVerify(file);
}

std::optional<Failure> LoadedHeader::StoreCodes(const std::string& usedText, const std::string& descrText)
{
    const auto used = EncodeBox(usedText, image_->Used.Loaded);
    const auto descr = IsOgm ? FourCC{} : EncodeBox(descrText, image_->Descr->Loaded);
    if (!used || !descr)
        return MakeFailure("The codes were not applied to " + Quoted(FilePath) + ".",
                           "The code \"" + (used ? descrText : usedText) +
                               "\" has a character that a code cannot hold: only ISO-8859-1 (Latin-1) "
                               "characters can be stored.",
                           false);
    const std::span<std::uint8_t> buf(HeaderBuf.get(), HeaderBufSize);
    if (IsOgm)
        StoreOgmCode(buf, *image_, *used);
    else
        StoreAviCodes(buf, *image_, *used, *descr);
    return std::nullopt;
}

std::optional<Failure> LoadedHeader::CheckUnchanged(PosixFile& file) const
{
    const std::string headline = Quoted(FilePath) + " changed since it was opened, so the codes were not applied.";
    const std::string again = " Open it again to see its codes.";
    if (!file.Identity().SameFileAs(identity_))
        return MakeFailure(headline, "Another file now has its name." + again, false);
    if (file.Identity().Size != identity_.Size)
        return MakeFailure(headline, "Its length is not what it was." + again, false);
    std::vector<std::uint8_t> now;
    FileSource source(file);
    if (auto error = source.ReadUpTo(now, image_->Bytes.size()))
        return MakeFailure("Could not read " + Quoted(FilePath) + " again.", Sentence(*error), false);
    if (now != image_->Bytes && now != lastWritten_)
        return MakeFailure(headline, "Another program changed its header." + again, false);
    return std::nullopt;
}

std::optional<Failure> LoadedHeader::WriteAndVerify(PosixFile& file)
{
    const std::string headline = "Could not write " + Quoted(FilePath) + ".";
    const std::span<const std::uint8_t> header(HeaderBuf.get(), std::size_t(WriteLen));
    std::optional<IoError> error;
    std::size_t written = 0;
    if (!file.WriteAt(0, header, written, error))
        return MakeFailure(headline, Sentence(*error), written > 0);
    lastWritten_ = image_->Bytes;
    std::copy(header.begin(), header.end(), lastWritten_.begin());
    if (!file.Sync(error))
        return MakeFailure(headline, "The header was written but may not have reached the disk. " + Sentence(*error),
                           true);
    std::vector<std::uint8_t> back;
    FileSource source(file);
    if (auto readError = source.ReadUpTo(back, header.size()))
        return MakeFailure("Could not read back " + Quoted(FilePath) + ".", Sentence(*readError), true);
    const bool same = std::equal(header.begin(), header.end(), back.begin(), back.end());
    if (!same || (IsOgm && !OggPageChecksumValid(std::span(back).subspan(image_->PageOffset))))
        return MakeFailure(headline, "The header read back is not the header that was written.", true);
    if (!file.Close(error))
        return MakeFailure(headline, Sentence(*error), true);
    return std::nullopt;
}

LoadedHeader& TheLoadedHeader()
{
    static LoadedHeader header;
    return header;
}

std::string FileNamePart(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace velmora
