#include "Players.h"

#include "stream/Bitstream.h"

#include <array>

namespace velmora {

namespace {

struct Rename {
    FourCC From, To;
};

// Apple's players take a parameter-set-in-the-header entry only: the codes
// that keep the sets in the stream become their twins that keep them in
// the sample entry, which MP4 files made for them hold anyway.
constexpr std::array<Rename, 3> kAppleRenames = {{
    {{'h', 'e', 'v', '1'}, {'h', 'v', 'c', '1'}},
    {{'d', 'v', 'h', 'e'}, {'d', 'v', 'h', '1'}},
    {{'a', 'v', 'c', '3'}, {'a', 'v', 'c', '1'}},
}};

PlayerPlan Apple(const HeaderCodes& codes, const StreamInfo&)
{
    if (codes.Format != HeaderFormat::Mp4)
        return {Outcome::Skip, {}, Say(WordsId::PlanRemuxToMp4)};
    if (!codes.Used)
        return {Outcome::Refuse, {}, Say(WordsId::PlanNoVideoCode)};
    for (const Rename& rename : kAppleRenames) {
        if (*codes.Used == rename.To)
            return {Outcome::Right, {}, {}};
        if (*codes.Used == rename.From)
            return {Outcome::Change, {rename.To, std::nullopt}, {}};
    }
    return {Outcome::Refuse, {}, Say(WordsId::PlanNotForApple, {Literal(CodeToText(*codes.Used))})};
}

// Hardware DivX players look for DX50 in the bitmap and divx as the handler.
PlayerPlan Divx(const HeaderCodes& codes, const StreamInfo& stream)
{
    if (codes.Format == HeaderFormat::Mp4)
        return {Outcome::Skip, {}, Say(WordsId::PlanRemuxToAvi)};
    if (!codes.Used)
        return {Outcome::Refuse, {}, Say(WordsId::PlanNoVideoCode)};
    if (stream.Kind != StreamKind::Mpeg4Part2 && stream.Kind != StreamKind::NotRecognised)
        return {Outcome::Refuse, {}, Say(WordsId::PlanNotMpeg4Part2, {Literal(DescribeStream(stream))})};
    NewCodes wanted{FourCC{'D', 'X', '5', '0'}, std::nullopt};
    if (codes.Descr)
        wanted.Descr = FourCC{'d', 'i', 'v', 'x'};
    if (codes.Used == wanted.Used && codes.Descr == wanted.Descr)
        return {Outcome::Right, {}, {}};
    return {Outcome::Change, wanted, {}};
}

constexpr Player kPlayers[] = {
    {"apple", WordsId::PlayerApple, Apple},
    {"divx", WordsId::PlayerDivx, Divx},
};

} // namespace

std::span<const Player> Players() { return kPlayers; }

const Player* PlayerNamed(std::string_view name)
{
    for (const Player& player : kPlayers)
        if (player.Name == name)
            return &player;
    return nullptr;
}

} // namespace velmora
