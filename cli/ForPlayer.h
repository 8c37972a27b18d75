#pragma once
// What --for and --summary add to a file's line: the outcome a player's plan
// gave it, and the closing census of outcomes and bytes.

#include "Commands.h"
#include "flows/Patch.h"
#include "players/Players.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {

struct ForResult {
    PlayerOutcome Verdict = PlayerOutcome::Right;
    std::optional<FourCC> Code, Descr; // the codes after the change, where the file has them
    std::string Reason;                // empty for none
    std::vector<FourCC> Tracks;        // where the video tracks take codes that differ: each track's
};

// From what the patch did with the player's plan.
ForResult ForOf(const PatchOutcome& outcome);
ForResult ForRefused(const Failure& failure);

// "for apple: change to hvc1"; "for divx: skip, needs a remux to AVI".
std::string ForText(const Player& player, const ForResult& result);
// {"player": "apple", "outcome": "change", "code": "hvc1", "descr": null, "reason": null}
std::string ForJson(const Player& player, const ForResult& result);

// The labels --summary counts; they never show in the closing line.
void TrackSummary(Summary& counts);
// Counts one file: its outcome, the bytes written or to write, and its size
// where it changes or would change, which a remux would write whole.
void CountOutcome(Summary& counts, PlayerOutcome outcome, std::uint64_t bytes = 0, std::uint64_t fileSize = 0);
// Counts a file shown with no player, which has no outcome.
void CountFile(Summary& counts);
// The census after the closing line: text, or one JSON object.
void PrintSummary(Output& out, const Summary& counts, const Options& options);

} // namespace velmora::cli
