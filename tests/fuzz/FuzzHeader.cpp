// Any bytes as the start of a file: the loaders never misbehave, and when they
// accept, the image to write differs from the input only in the code fields
// and, for OGM, the page checksum, or for Matroska, the CRC-32 elements
// around the code.

#include "HeaderWrite.h"
#include "LoadHeader.h"
#include "MkvHeader.h"
#include "OggCrc.h"
#include "OggPage.h"
#include "OgmPage.h"

#include <cstdlib>
#include <vector>

using namespace velmora;

namespace {

void Require(bool ok)
{
    if (!ok)
        std::abort();
}

bool InField(std::size_t i, const std::optional<CodeField>& field)
{
    return field && i >= field->Offset && i < field->Offset + 4;
}

bool InCrc(std::size_t i, const HeaderLayout& layout)
{
    for (const CrcField& crc : layout.Crcs)
        if (i >= crc.Offset && i < crc.Offset + 4)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    MemorySource source(input);
    const auto result = LoadHeader(source);
    if (!result) {
        Require(!result.Error().Reason.empty());
        return 0;
    }
    const HeaderImage& image = *result;
    const HeaderLayout& layout = image.Layout;
    const bool isOgm = layout.Format == HeaderFormat::Ogm;
    const auto writeLen = std::size_t(image.WriteLen);
    Require(image.Bytes.size() <= size && image.Bytes.size() <= HeaderBufSize);
    Require(std::equal(image.Bytes.begin(), image.Bytes.end(), data));
    Require(writeLen > 0 && writeLen <= image.Bytes.size());
    Require(layout.Used || layout.Descr);
    Require(!layout.Used || layout.Used->Offset + 4 <= writeLen);
    Require(!layout.Descr || layout.Descr->Offset + 4 <= writeLen);
    Require(!isOgm || (layout.Used && !layout.Descr));
    const bool isMkv = layout.Format == HeaderFormat::Mkv;
    Require(!isMkv || (layout.Used && !layout.Descr));
    Require(isMkv || layout.Crcs.empty());
    for (const CrcField& crc : layout.Crcs)
        Require(crc.Offset + 4 <= crc.CoveredEnd && crc.CoveredEnd <= writeLen);
    if (isMkv)
        Require(MkvCrcsValid(std::span(image.Bytes).first(writeLen), layout)); // verified at load

    // Codes taken from the input itself, so every byte value gets stored.
    const FourCC used = CodeAt(input, size - 4);
    const FourCC descr = CodeAt(input, size / 2);
    std::vector<std::uint8_t> buf(HeaderBufSize, 0xA5);
    std::copy(image.Bytes.begin(), image.Bytes.end(), buf.begin());
    StoreCodes(buf, layout, writeLen, {used, descr});
    if (isOgm) {
        Require(layout.PageOffset + OgmHeaderMinLen < writeLen);
        Require(OgmPageValid(std::span(buf).first(writeLen), layout));
    }
    if (isMkv)
        Require(MkvCrcsValid(std::span(buf).first(writeLen), layout));
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const bool inChecksum = isOgm && i >= layout.PageOffset + ogg::ChecksumAt && i < layout.PageOffset + ogg::ChecksumAt + 4;
        const bool mayDiffer = InField(i, layout.Used) || InField(i, layout.Descr) || inChecksum || InCrc(i, layout);
        const std::uint8_t was = i < image.Bytes.size() ? image.Bytes[i] : 0xA5;
        Require(mayDiffer || buf[i] == was);
    }
    // The code texts round-trip up to the first zero byte.
    FourCC shown = layout.Used ? layout.Used->Loaded : layout.Descr->Loaded;
    const auto back = TextToCode(CodeToText(shown));
    Require(back.has_value());
    for (std::size_t i = 0, zero = 0; i < 4; ++i) {
        zero = zero || shown[i] == 0;
        Require((*back)[i] == (zero ? 0 : shown[i]));
    }
    return 0;
}
