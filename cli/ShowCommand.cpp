// show: the format and the codes of each file, read without opening it for writing.

#include "Commands.h"
#include "ForPlayer.h"
#include "Json.h"
#include "Text.h"
#include "flows/Patch.h"
#include "formats/Containers.h"
#include "stream/Bitstream.h"

#include <algorithm>

namespace velmora::cli {

namespace {

std::string CodeWords(const char* field, const std::optional<FourCC>& code, bool isHandler)
{
    if (!code)
        return std::string(field) + " not present";
    std::string words = std::string(field) + " " + ShowCode(*code);
    if (const auto meaning = FieldMeaning(*code, isHandler))
        words += " (" + std::string(*meaning) + ")";
    return words;
}

std::string CodesWords(const std::vector<FourCC>& codes, const char* none)
{
    return codes.empty() ? none : CodesText(codes);
}

bool SameRecords(const std::vector<std::optional<DolbyVision>>& each)
{
    return std::all_of(each.begin(), each.end(), [&](const auto& dv) { return dv == each.front(); });
}

// "Dolby Vision 5, level 6; none": the record of each entry, where they differ.
std::string EachRecord(const std::vector<std::optional<DolbyVision>>& each)
{
    std::string words;
    for (const auto& dv : each)
        words += (words.empty() ? "" : "; ") + (dv ? DescribeDolbyVision(*dv) : std::string("none"));
    return words;
}

// A container with both fields shows both, the used one even when absent; the
// others only the used code. Then the codes it can become where that is few,
// and what the first frame says the stream is.
std::string TextLine(const std::string& path, const HeaderCodes& codes)
{
    std::string line = ShowName(path) + ": " + FormatName(codes) + ", " + CodeWords("used", codes.Used, false);
    if (!SameCodes(codes.Tracks))
        line += " (the video tracks: " + CodesText(codes.Tracks) + ")";
    else if (!SameCodes(codes.UsedEach))
        line += " (the entries: " + CodesText(codes.UsedEach) + ")";
    if (ContainerOf(codes.Format).Targets)
        line += ", can become " + CodesWords(codes.Writable.value_or(TargetsOf(codes)), "no other code");
    if (codes.MendsAsIs && codes.Used)
        line += " (set to " + ShowCode(*codes.Used) + " again, its parameter set arrays are marked complete, as " +
                ShowCode(*codes.Used) + " promises)";
    if (ContainerOf(codes.Format).HasDescr)
        line += ", " + CodeWords("descr", codes.Descr, true);
    if (!codes.DolbyEach.empty() && !SameRecords(codes.DolbyEach))
        line += ", the entries' Dolby Vision: " + EachRecord(codes.DolbyEach);
    else if (codes.Dolby)
        line += ", " + DescribeDolbyVision(*codes.Dolby);
    line += ", " + StreamWords(codes.Stream);
    if (HardwarePlayersMayRefuse(codes.Stream))
        line += ". " + std::string(HardwarePlayersSentence());
    return line;
}

std::string StreamJson(const StreamInfo& stream)
{
    JsonObject object;
    if (stream.Unread)
        return object.Text("kind", "not read").Text("unread", Render(*stream.Unread)).Done();
    object.Text("kind",
                stream.Kind == StreamKind::NotRecognised ? "not recognised" : std::string(KindName(stream.Kind)));
    if (stream.Kind == StreamKind::NotRecognised)
        return object.Done();
    object.Text("profile", stream.Profile);
    if (stream.BFrames)
        object.Bool("b_frames", *stream.BFrames);
    else
        object.Null("b_frames"); // the first frame cannot tell
    object.Bool("qpel", stream.Qpel)
        .Bool("gmc", stream.Gmc)
        .Bool("interlaced", stream.Interlaced)
        .Bool("packed", stream.Packed)
        .Text("encoder", stream.Encoder)
        .Bool("hardware_players_may_refuse", HardwarePlayersMayRefuse(stream));
    return object.Done();
}

std::string CodeList(const std::vector<FourCC>& codes)
{
    std::string list = "[";
    for (const FourCC& code : codes)
        list += (list.size() > 1 ? "," : "") + JsonCode(code, false);
    return list + "]";
}

std::string DolbyJson(const std::optional<DolbyVision>& dv)
{
    if (!dv)
        return "null";
    return JsonObject()
        .Number("profile", std::uint64_t(dv->Profile))
        .Number("level", std::uint64_t(dv->Level))
        .Number("compatibility", std::uint64_t(dv->Compatibility))
        .Bool("rpu", dv->Rpu)
        .Bool("el", dv->El)
        .Bool("bl", dv->Bl)
        .Done();
}

JsonObject JsonLine(const std::string& path, const HeaderCodes& codes)
{
    JsonObject object;
    object.Text("path", path).Text("format", FormatName(codes)).Raw("used", JsonCode(codes.Used, false));
    if (!codes.UsedEach.empty())
        object.Raw("entries", CodeList(codes.UsedEach));
    if (!codes.Tracks.empty())
        object.Raw("tracks", CodeList(codes.Tracks));
    if (ContainerOf(codes.Format).Targets)
        object.Raw("can_become", CodeList(codes.Writable.value_or(TargetsOf(codes))));
    object.Raw("descr", JsonCode(codes.Descr, true)).Raw("stream", StreamJson(codes.Stream));
    if (codes.Format == HeaderFormat::Mp4)
        object.Raw("dolby_vision", DolbyJson(codes.Dolby));
    return object;
}

JsonObject NamesJson(JsonObject object, std::uint64_t names)
{
    if (names > 1)
        object.Number("names", names);
    return object;
}

Result<PatchOutcome> LookFor(const FilePlace& place, const Player& player)
{
    CodeChange look;
    look.DryRun = look.JustLook = true;
    look.For = &player;
    return Patch(place, look);
}

// What the player's plan would make of the file, as set --for --dry-run
// finds it, with the bytes it would write and the file's size.
ForResult PlanOf(const FilePlace& place, const Player& player, std::uint64_t& bytes, std::uint64_t& size)
{
    const auto outcome = LookFor(place, player);
    if (!outcome)
        return ForRefused(outcome.Error());
    bytes = outcome->BytesToWrite;
    size = outcome->FileSize;
    return ForOf(*outcome);
}

// A file whose header could not be read that the player skips all the same
// (a Matroska track without a code, for Apple's players): its line; false
// where the player does not skip it.
bool ShowSkippedUnread(const FilePlace& place, const Player& player, Context& context)
{
    const auto outcome = LookFor(place, player);
    if (!outcome || outcome->Action != PatchAction::Skipped)
        return false;
    const std::string& path = place.Shown;
    const ForResult plan = ForOf(*outcome);
    context.Out.Good(ShowName(path) + ": " + FormatName(outcome->Before) + "; " + ForText(player, plan),
                     JsonObject()
                         .Text("path", path)
                         .Text("format", FormatName(outcome->Before))
                         .Raw("for", ForJson(player, plan))
                         .Done());
    context.Counts.Add("shown");
    CountOutcome(context.Counts, PlayerOutcome::Skip);
    return true;
}

// A file of many names (hard links), which a change changes under every one.
std::string NamesWords(std::uint64_t names)
{
    return names > 1 ? ", " + std::to_string(names) + " names (hard links)" : "";
}

} // namespace

void ShowFile(const FilePlace& place, Context& context, bool walked)
{
    const std::string& path = place.Shown;
    const auto codes = Inspect(place);
    const Player* player = context.Opts.For;
    if (!codes && player && ShowSkippedUnread(place, *player, context))
        return;
    // The census of --for counts what set -r would do.
    if (!codes && context.Opts.For && PassedOver(codes.Error(), walked)) {
        SkipFile(path, codes.Error(), context);
        return;
    }
    if (!codes) {
        RefuseFile(path, codes.Error(), context);
        return;
    }
    const std::uint64_t names = codes->Links;
    if (!player) {
        context.Out.Good(TextLine(path, *codes) + NamesWords(names), NamesJson(JsonLine(path, *codes), names).Done());
        context.Counts.Add("shown");
        CountFile(context.Counts); // no player: nothing to change, so no outcome
        return;
    }
    std::uint64_t bytes = 0, size = 0;
    const ForResult plan = PlanOf(place, *player, bytes, size);
    std::string text = TextLine(path, *codes) + NamesWords(names) + "; " + ForText(*player, plan);
    if (plan.Verdict == PlayerOutcome::Refuse)
        text += ": " + plan.Reason;
    context.Out.Good(text, NamesJson(JsonLine(path, *codes), names).Raw("for", ForJson(*player, plan)).Done());
    context.Counts.Add(plan.Verdict == PlayerOutcome::Refuse ? "refused" : "shown");
    CountOutcome(context.Counts, plan.Verdict, bytes, size);
}

} // namespace velmora::cli
