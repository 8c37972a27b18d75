#pragma once
// The plans of the players' rows, each in its own unit, and what they share.

#include "players/Players.h"

namespace velmora::players {

PlayerPlan AppleDevices(const HeaderCodes& codes, const StreamInfo& stream);
PlayerPlan DivxPlayers(const HeaderCodes& codes, const StreamInfo& stream);

// Right where every place of the used code and the description code already
// hold `want`'s codes (each place its own, where it names them) and no
// record's box is to be mended, else a change to them with `note`.
PlayerPlan ChangeTo(const HeaderCodes& codes, const NewCodes& want, Sentence note = {});

PlayerPlan SkipFor(Sentence needed);
PlayerPlan RefuseFor(Sentence why);

} // namespace velmora::players
