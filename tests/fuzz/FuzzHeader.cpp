// Any bytes as the start of a file: the loaders never misbehave, and when they
// accept, the image to write differs from the input only in the code fields
// and, for OGM, the page checksum.

#include "AviHeader.h"
#include "HeaderImage.h"
#include "OggCrc.h"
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

bool InField(std::size_t i, std::size_t offset) { return i >= offset && i < offset + 4; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    MemorySource source(input);
    const LoadResult result = LoadHeader(source);
    if (!result.Image) {
        Require(!result.Problem.empty());
        return 0;
    }
    const HeaderImage& image = *result.Image;
    const auto writeLen = std::size_t(image.WriteLen);
    Require(image.Bytes.size() <= size && image.Bytes.size() <= HeaderBufSize);
    Require(std::equal(image.Bytes.begin(), image.Bytes.end(), data));
    Require(writeLen > 0 && writeLen <= image.Bytes.size());
    Require(image.Used.Offset + 4 <= writeLen);
    Require(image.IsOgm != image.Descr.has_value());

    // Codes taken from the input itself, so every byte value gets stored.
    const FourCC used = CodeAt(input, size - 4);
    const FourCC descr = CodeAt(input, size / 2);
    std::vector<std::uint8_t> buf(HeaderBufSize, 0xA5);
    std::copy(image.Bytes.begin(), image.Bytes.end(), buf.begin());
    if (image.IsOgm) {
        StoreOgmCode(buf, image, used);
        Require(image.PageOffset + OgmHeaderMinLen < writeLen);
        Require(OggPageChecksumValid(std::span(buf).first(writeLen).subspan(image.PageOffset)));
    } else {
        Require(image.Descr->Offset + 4 <= writeLen);
        StoreAviCodes(buf, image, used, descr);
    }
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const bool mayDiffer = InField(i, image.Used.Offset) || (image.Descr && InField(i, image.Descr->Offset)) ||
                               (image.IsOgm && InField(i, image.PageOffset + OggChecksumOffset));
        const std::uint8_t was = i < image.Bytes.size() ? image.Bytes[i] : 0xA5;
        Require(mayDiffer || buf[i] == was);
    }
    // The code texts round-trip up to the first zero byte.
    FourCC shown = image.Used.Loaded;
    const auto back = TextToCode(CodeToText(shown));
    Require(back.has_value());
    for (std::size_t i = 0, zero = 0; i < 4; ++i) {
        zero = zero || shown[i] == 0;
        Require((*back)[i] == (zero ? 0 : shown[i]));
    }
    return 0;
}
