#pragma once
// The players Velmora makes files play on, one row each: which containers
// and streams a player plays and which code it wants for each. A player's
// plan gives a file one outcome: the codes to change to, already right, not
// playable there whatever its code (and what it needs instead), or refused.
// The CLI's --for, the many-files window and the packages read these rows; a
// new player is its own unit in players/ and one row here.

#include "Sentences.h"
#include "formats/Containers.h"
#include "header/HeaderImage.h"

#include <span>
#include <string_view>

namespace velmora {

enum class PlayerOutcome { Change, Right, Skip, Refuse };

struct PlayerPlan {
    PlayerOutcome Verdict = PlayerOutcome::Right;
    NewCodes Codes;     // change: the used and description codes the file gets
    Sentence Reason;    // skip: what is needed instead; refuse: why; change: a note or empty
    bool Force = false; // the change needs --force semantics (the rule allows it with a warning)
};

struct Player {
    std::string_view Name; // "apple", "divx": the --for argument and JSON "player"
    SentenceId Title;      // "Apple devices", "DivX players"
    PlayerPlan (*Plan)(const HeaderCodes& codes, const StreamInfo& stream);
    std::string_view Wants;              // the codes it wants, for a tooltip: "hvc1 (HEVC), avc1 (H.264)"
    bool ReadsStream = true;             // the plan looks at the first frame; else the codes alone decide
    std::span<const HeaderFormat> Plays; // the containers it plays at all
};

std::span<const Player> Players();

// Null for an unknown name.
const Player* PlayerNamed(std::string_view name);

// A file whose header cannot be read for a reason of its own content (its
// video carries no code, it has no video), in a container the player does
// not play: the player's skip, with what the file needs instead; none else.
std::optional<PlayerPlan> SkipUnread(const Player& player, const Failure& failure, HeaderFormat format);

// "change", "right", "skip", "refuse": the JSON outcome and the text's word.
std::string_view OutcomeName(PlayerOutcome outcome);

} // namespace velmora
