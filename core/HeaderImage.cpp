#include "HeaderImage.h"

#include "AviHeader.h"
#include "Bytes.h"
#include "OgmPage.h"

#include <algorithm>

namespace velmora {

std::optional<IoError> FileSource::ReadUpTo(std::vector<std::uint8_t>& bytes, std::size_t size)
{
    const std::size_t have = bytes.size();
    if (size <= have)
        return std::nullopt;
    bytes.resize(size);
    std::optional<IoError> error;
    const auto got = file_.ReadAt(have, std::span(bytes).subspan(have), error);
    bytes.resize(have + got.value_or(0));
    return error;
}

std::optional<IoError> MemorySource::ReadUpTo(std::vector<std::uint8_t>& bytes, std::size_t size)
{
    const std::size_t have = bytes.size();
    const std::size_t end = std::min(size, data_.size());
    if (end > have)
        bytes.insert(bytes.end(), data_.begin() + std::ptrdiff_t(have), data_.begin() + std::ptrdiff_t(end));
    return std::nullopt;
}

bool IsOggCapture(std::span<const std::uint8_t> bytes)
{
    // Case-sensitive and nothing else: not the name, not "RIFF".
    return bytes.size() >= 4 && HasTag(bytes, 0, "OggS");
}

std::string TooShort(std::size_t have, std::size_t need, const std::string& what)
{
    return "The file is too short for " + what + ": it has " + std::to_string(have) + " bytes where " +
           std::to_string(need) + " are needed.";
}

std::optional<std::string> ReadHeaderUpTo(HeaderSource& source, std::vector<std::uint8_t>& bytes, std::size_t end,
                                          const std::string& what)
{
    if (end > HeaderBufSize)
        return "Its " + what + " does not end within the first 65536 bytes of the file.";
    if (auto error = source.ReadUpTo(bytes, end))
        return ReadFailedText(*error);
    if (bytes.size() < end)
        return TooShort(bytes.size(), end, "its " + what);
    return std::nullopt;
}

LoadResult LoadHeader(HeaderSource& source)
{
    std::vector<std::uint8_t> bytes;
    if (auto error = source.ReadUpTo(bytes, FormatTestLen))
        return LoadResult::ReadFailed(*error);
    if (bytes.size() < FormatTestLen)
        return LoadResult::Refuse(TooShort(bytes.size(), FormatTestLen, "an AVI or OGM file"));
    if (IsOggCapture(bytes))
        return LoadOgmHeader(source, std::move(bytes));
    return LoadAviHeader(source, std::move(bytes));
}

} // namespace velmora
