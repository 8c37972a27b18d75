#include "LoadHeader.h"

#include "Bytes.h"
#include "Containers.h"
#include "Recognise.h"

namespace velmora {

bool IsOggCapture(std::span<const std::uint8_t> bytes) { return bytes.size() >= 4 && HasTag(bytes, 0, "OggS"); }

bool IsEbmlMagic(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 4 && bytes[0] == 0x1A && bytes[1] == 0x45 && bytes[2] == 0xDF && bytes[3] == 0xA3;
}

namespace {

// A file that is no video of ours: say what it is where its first bytes tell.
Result<HeaderImage> NamedIfKnown(Result<HeaderImage> loaded, HeaderSource& source)
{
    if (loaded ||
        (loaded.Error().Kind != FailureKind::UnknownFormat && loaded.Error().Kind != FailureKind::NoVideoStream))
        return loaded;
    std::vector<std::uint8_t> head;
    if (!ReadCapped(source, head, HeaderBufSize))
        return loaded;
    if (auto what = RecogniseContent(head))
        loaded.Error().Reason = Say(WordsId::ItIsOther, {Say(*what), ContainerNamesWords()});
    return loaded;
}

} // namespace

Result<HeaderImage> LoadHeader(HeaderSource& source)
{
    std::vector<std::uint8_t> bytes;
    if (auto read = source.ReadUpTo(bytes, FormatTestLen); !read)
        return read.Error();
    if (bytes.size() < FormatTestLen)
        return Fail(FailureKind::TooShort, Say(WordsId::TooShortForVideo, {Literal(std::to_string(bytes.size())),
                                                                           Literal(std::to_string(FormatTestLen))}));
    const Container& container = ContainerFor(bytes);
    return NamedIfKnown(container.Load(source, std::move(bytes)), source);
}

} // namespace velmora
