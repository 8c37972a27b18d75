#pragma once
// The players a batch can make files fit, one row each: for each file, what
// its codes become for that player, or why it is right already, left alone,
// or refused. velmora-cli's --for and the window's "For:" choice read these
// rows.

#include "Containers.h"
#include "HeaderImage.h"
#include "Words.h"

#include <span>
#include <string_view>

namespace velmora {

enum class Outcome { Change, Right, Skip, Refuse };

struct PlayerPlan {
    Outcome Result = Outcome::Refuse;
    NewCodes Codes; // change: the used/descr codes after the change
    Words Reason;   // skip: what is needed instead; refuse: why; change: a note or empty
    bool Force = false;
};

struct Player {
    std::string_view Name; // "apple", "divx": the --for argument
    WordsId Title;         // "Apple devices", "DivX players"
    PlayerPlan (*Plan)(const HeaderCodes& codes, const StreamInfo& stream);
};

std::span<const Player> Players();
const Player* PlayerNamed(std::string_view name); // null for an unknown name

} // namespace velmora
