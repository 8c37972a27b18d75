#include "ForPlayer.h"

#include "Json.h"
#include "Sentences.h"
#include "Text.h"

#include <cstdio>

namespace velmora::cli {

namespace {

constexpr const char* kFiles = "files";
constexpr const char* kBytes = "bytes";
constexpr const char* kRemux = "bytes a remux would write";
constexpr PlayerOutcome kOutcomes[] = {PlayerOutcome::Change, PlayerOutcome::Right, PlayerOutcome::Skip,
                                       PlayerOutcome::Refuse};

std::string Label(PlayerOutcome outcome) { return std::string(OutcomeName(outcome)); }

std::string OptionalCode(const std::optional<FourCC>& code)
{
    return code ? JsonString(CodeToText(*code)) : std::string("null");
}

// Whether the census counts bytes written or bytes that a run would write.
bool Writes(const Options& options) { return options.Cmd == Command::Set && !options.DryRun; }

} // namespace

ForResult ForOf(const PatchOutcome& outcome)
{
    ForResult result;
    result.Code = outcome.After.Used;
    result.Descr = outcome.After.Descr;
    if (!SameCodes(outcome.After.Tracks))
        result.Tracks = outcome.After.Tracks;
    if (outcome.Plan)
        result.Reason = Render(outcome.Plan->Reason);
    switch (outcome.Action) {
    case PatchAction::Changed:
    case PatchAction::WouldChange:
        result.Verdict = PlayerOutcome::Change;
        break;
    case PatchAction::Unchanged:
        result.Verdict = PlayerOutcome::Right;
        break;
    case PatchAction::Skipped:
        result.Verdict = PlayerOutcome::Skip;
        break;
    }
    return result;
}

ForResult ForRefused(const Failure& failure)
{
    return {PlayerOutcome::Refuse, std::nullopt, std::nullopt, ReasonOf(failure), {}};
}

std::string ForText(const Player& player, const ForResult& result)
{
    std::string text = "for " + std::string(player.Name) + ": " + Label(result.Verdict);
    if (result.Verdict == PlayerOutcome::Change && !result.Tracks.empty())
        text += " to " + CodesText(result.Tracks) + " (the video tracks)";
    else if (result.Verdict == PlayerOutcome::Change && result.Code)
        text += " to " + ShowCode(*result.Code);
    if (result.Verdict == PlayerOutcome::Skip && !result.Reason.empty())
        text += ", needs " + result.Reason;
    return text;
}

std::string ForJson(const Player& player, const ForResult& result)
{
    JsonObject object;
    object.Text("player", player.Name).Text("outcome", Label(result.Verdict));
    object.Raw("code", OptionalCode(result.Code)).Raw("descr", OptionalCode(result.Descr));
    if (!result.Tracks.empty()) {
        std::string tracks;
        for (const FourCC& code : result.Tracks)
            tracks += (tracks.empty() ? "[" : ",") + JsonString(CodeToText(code));
        object.Raw("tracks", tracks + "]");
    }
    if (result.Reason.empty())
        object.Null("reason");
    else
        object.Text("reason", result.Reason);
    return object.Done();
}

void TrackSummary(Summary& counts) { counts.Track({kFiles, "change", "right", "skip", "refuse", kBytes, kRemux}); }

void CountOutcome(Summary& counts, PlayerOutcome outcome, std::uint64_t bytes, std::uint64_t fileSize)
{
    counts.Add(kFiles);
    counts.Add(Label(outcome));
    counts.Add(kBytes, bytes);
    if (outcome == PlayerOutcome::Change)
        counts.Add(kRemux, fileSize);
}

void CountFile(Summary& counts) { counts.Add(kFiles); }

void PrintSummary(Output& out, const Summary& counts, const Options& options)
{
    const char* bytesKey = Writes(options) ? "bytes_written" : "bytes_to_write";
    if (out.Json()) {
        JsonObject census;
        census.Number("files", counts.Count(kFiles));
        for (PlayerOutcome outcome : kOutcomes)
            census.Number(Label(outcome), counts.Count(Label(outcome)));
        census.Number(bytesKey, counts.Count(kBytes)).Number("bytes_a_remux_would_write", counts.Count(kRemux));
        out.Result(JsonObject().Raw("summary", census.Done()).Done());
        return;
    }
    std::string line = "summary: " + CountOf(counts.Count(kFiles), "file");
    for (PlayerOutcome outcome : kOutcomes)
        line += ", " + std::to_string(counts.Count(Label(outcome))) + " " + Label(outcome);
    line += "; " + CountOf(counts.Count(kBytes), "byte") + (Writes(options) ? " written" : " to write");
    line += ", " + CountOf(counts.Count(kRemux), "byte") + " a remux would write";
    out.Result(line);
}

} // namespace velmora::cli
