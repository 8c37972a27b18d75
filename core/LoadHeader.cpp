#include "LoadHeader.h"

#include "AviHeader.h"
#include "Bytes.h"
#include "MkvHeader.h"
#include "OgmPage.h"

namespace velmora {

bool IsOggCapture(std::span<const std::uint8_t> bytes) { return bytes.size() >= 4 && HasTag(bytes, 0, "OggS"); }

bool IsEbmlMagic(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 4 && bytes[0] == 0x1A && bytes[1] == 0x45 && bytes[2] == 0xDF && bytes[3] == 0xA3;
}

Result<HeaderImage> LoadHeader(HeaderSource& source)
{
    std::vector<std::uint8_t> bytes;
    if (auto read = source.ReadUpTo(bytes, FormatTestLen); !read)
        return read.Error();
    if (bytes.size() < FormatTestLen)
        return TooShort(bytes.size(), FormatTestLen, "an AVI or OGM file");
    if (IsOggCapture(bytes))
        return LoadOgmHeader(source, std::move(bytes));
    if (IsEbmlMagic(bytes))
        return LoadMkvHeader(source, std::move(bytes));
    return LoadAviHeader(source, std::move(bytes));
}

} // namespace velmora
