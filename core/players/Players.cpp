#include "players/Players.h"

#include "players/PlayerRows.h"

#include <algorithm>
#include <array>

namespace velmora {

namespace {

constexpr HeaderFormat kMp4[] = {HeaderFormat::Mp4};
constexpr HeaderFormat kAvi[] = {HeaderFormat::Avi};

const std::array kPlayers{
    Player{"apple", SentenceId::PlayerApple, players::AppleDevices,
           "hvc1 (HEVC), avc1 (H.264), dvh1 (Dolby Vision 5), hvc1 (Dolby Vision 8), avc1 (Dolby Vision 9)", false,
           kMp4},
    Player{"divx", SentenceId::PlayerDivx, players::DivxPlayers, "DX50, description divx (MPEG-4 Part 2 in AVI)", true,
           kAvi},
};

} // namespace

std::span<const Player> Players() { return kPlayers; }

const Player* PlayerNamed(std::string_view name)
{
    const auto row = std::find_if(kPlayers.begin(), kPlayers.end(), [&](const Player& p) { return p.Name == name; });
    return row == kPlayers.end() ? nullptr : &*row;
}

std::string_view OutcomeName(PlayerOutcome outcome)
{
    switch (outcome) {
    case PlayerOutcome::Change:
        return "change";
    case PlayerOutcome::Right:
        return "right";
    case PlayerOutcome::Skip:
        return "skip";
    case PlayerOutcome::Refuse:
        return "refuse";
    }
    return "refuse";
}

std::optional<PlayerPlan> SkipUnread(const Player& player, const Failure& failure, HeaderFormat format)
{
    const bool ofContent = failure.Kind == FailureKind::UnsupportedTrack || failure.Kind == FailureKind::NoVideoStream;
    if (!ofContent || std::find(player.Plays.begin(), player.Plays.end(), format) != player.Plays.end())
        return std::nullopt;
    HeaderCodes codes;
    codes.Format = format;
    codes.Name = ContainerOf(format).Name;
    PlayerPlan plan = player.Plan(codes, {});
    if (plan.Verdict != PlayerOutcome::Skip)
        return std::nullopt;
    return plan;
}

namespace players {

namespace {

bool Holds(const std::optional<FourCC>& want, const std::optional<FourCC>& have) { return !want || want == have; }

} // namespace

PlayerPlan ChangeTo(const HeaderCodes& codes, const NewCodes& want, Sentence note)
{
    bool eachRight = !want.DolbyBoxes;
    for (std::size_t i = 0; i < codes.UsedEach.size(); ++i) {
        const auto& wanted = i < want.UsedEach.size() ? std::optional(want.UsedEach[i]) : want.Used;
        eachRight = eachRight && (!wanted || codes.UsedEach[i] == *wanted);
    }
    if (eachRight && Holds(want.Used, codes.Used) && Holds(want.Descr, codes.Descr))
        return {PlayerOutcome::Right, want, std::move(note), false};
    return {PlayerOutcome::Change, want, std::move(note), false};
}

PlayerPlan SkipFor(Sentence needed) { return {PlayerOutcome::Skip, {}, std::move(needed), false}; }

PlayerPlan RefuseFor(Sentence why) { return {PlayerOutcome::Refuse, {}, std::move(why), false}; }

} // namespace players

} // namespace velmora
