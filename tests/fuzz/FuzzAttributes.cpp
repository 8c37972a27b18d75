// Any playlist text and any init segment's bytes, read for the attributes
// that follow from the init segments: no misbehaviour; every supplemental
// codecs value and every variant's line lies in the text at its offset, and
// a line given attributes keeps its tag and the attributes it had, and says
// its range.

#include "packages/Playlist.h"
#include "packages/SampleEntries.h"
#include "packages/StreamAttributes.h"
#include "packages/Supplemental.h"

#include <cstdlib>
#include <string_view>

using namespace velmora;

namespace {

void CheckLines(std::string_view text, const std::uint8_t* data, std::size_t size)
{
    for (const StreamInfLine& line : StreamInfLines(text)) {
        if (line.Offset > text.size() || line.Length > text.size() - line.Offset)
            std::abort();
        const std::string_view before = text.substr(std::size_t(line.Offset), std::size_t(line.Length));
        DolbyVision dv{size > 0 ? data[0] % 11 : 0, size > 1 ? data[1] % 14 : 0, true, false, true,
                       size > 2 ? data[2] % 8 : 0};
        for (const char* code : {"hvc1", "dvh1"}) {
            const std::string after = AppleLine(before, {*TextToCode(code), 16, dv, "hvc1.1.6.L93.B0"});
            // A line changed says its range; one whose attributes cannot be read stays as it is.
            if (!after.starts_with("#EXT-X-STREAM-INF:") || (after != before && !AttributeOf(after, "VIDEO-RANGE")) ||
                (AttributeOf(before, "BANDWIDTH") &&
                 AttributeOf(after, "BANDWIDTH") != AttributeOf(before, "BANDWIDTH")))
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& links : {ReadHls(bytes), ReadDash(bytes)}) {
        if (!links)
            continue;
        for (const SupplementalAt& value : SupplementalCodecs(bytes, *links))
            if (value.Value.Offset > text.size() ||
                text.substr(std::size_t(value.Value.Offset), value.Value.Text.size()) != value.Value.Text ||
                (value.Codecs && *value.Codecs >= links->Codecs.size()))
                std::abort();
    }
    CheckLines(text, data, size);
    SoundCodecs(bytes);
    ColrTransfer(bytes);
    return 0;
}
