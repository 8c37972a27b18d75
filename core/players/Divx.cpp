// Hardware players certified for DivX and Xvid: an MPEG-4 Part 2 stream in
// AVI, named DX50 with the handler divx; nothing else.

#include "players/PlayerRows.h"

#include "stream/Bitstream.h"
#include "stream/KnownCodes.h"

namespace velmora::players {

namespace {

constexpr FourCC kDx50{'D', 'X', '5', '0'}, kDivx{'d', 'i', 'v', 'x'};

// What the first frame shows; where it tells nothing, what the code claims.
StreamKind KindOf(const HeaderCodes& codes, const StreamInfo& stream)
{
    if (stream.Kind != StreamKind::NotRecognised)
        return stream.Kind;
    const auto claimed = codes.Used ? KindOfCode(*codes.Used) : std::nullopt;
    return claimed.value_or(StreamKind::NotRecognised);
}

} // namespace

PlayerPlan DivxPlayers(const HeaderCodes& codes, const StreamInfo& stream)
{
    // The code alone is no ground for a change made for these players.
    if (stream.Unread)
        return SkipFor(Say(SentenceId::NeedsReadableFrame, {*stream.Unread}));
    const bool part2 = KindOf(codes, stream) == StreamKind::Mpeg4Part2;
    if (!part2)
        return SkipFor(Say(SentenceId::NeedsReencodeTo, {Literal("MPEG-4 Part 2 in AVI")}));
    if (codes.Format != HeaderFormat::Avi)
        return SkipFor(Say(SentenceId::NeedsRemuxTo, {Literal("AVI")}));
    const NewCodes want{kDx50, codes.Descr ? std::optional(kDivx) : std::nullopt};
    Sentence note = HardwarePlayersMayRefuse(stream) ? Literal(std::string(HardwarePlayersSentence())) : Sentence{};
    return ChangeTo(codes, want, std::move(note));
}

} // namespace velmora::players
