#include "LoadHeader.h"

#include "AviHeader.h"
#include "Bytes.h"
#include "OgmPage.h"

namespace velmora {

bool IsOggCapture(std::span<const std::uint8_t> bytes) { return bytes.size() >= 4 && HasTag(bytes, 0, "OggS"); }

Result<HeaderImage> LoadHeader(HeaderSource& source)
{
    std::vector<std::uint8_t> bytes;
    if (auto read = source.ReadUpTo(bytes, FormatTestLen); !read)
        return read.Error();
    if (bytes.size() < FormatTestLen)
        return TooShort(bytes.size(), FormatTestLen, "an AVI or OGM file");
    if (IsOggCapture(bytes))
        return LoadOgmHeader(source, std::move(bytes));
    return LoadAviHeader(source, std::move(bytes));
}

} // namespace velmora
