#include "Packages.h"

#include "ForPlayer.h"
#include "Json.h"
#include "Text.h"
#include "formats/Containers.h"
#include "packages/Package.h"
#include "packages/Reference.h"
#include "packages/Siblings.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

namespace velmora::cli {

namespace {

// Playlists that name a file in common are one package: their sets joined.
// One whose names could not be read may share any file of its folder, so it
// joins every playlist there, and is refused with them.
std::vector<std::vector<std::size_t>> Groups(const std::vector<std::set<std::string>>& names,
                                             const std::vector<std::string>& unread)
{
    std::vector<std::size_t> parent(names.size());
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&](std::size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i + 1; j < names.size(); ++j)
            if (std::any_of(names[i].begin(), names[i].end(), [&](const auto& n) { return names[j].contains(n); }) ||
                (!unread[i].empty() && unread[i] == FolderOf(*names[j].begin())) ||
                (!unread[j].empty() && unread[j] == FolderOf(*names[i].begin())))
                parent[root(j)] = root(i);
    std::vector<std::vector<std::size_t>> groups(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        groups[root(i)].push_back(i);
    std::erase_if(groups, [](const auto& g) { return g.empty(); });
    return groups;
}

std::string CodeWords(const HeaderCodes& codes)
{
    if (!codes.Used)
        return "no code";
    std::string words = ShowCode(*codes.Used);
    if (const auto meaning = FieldMeaning(*codes.Used, false))
        words += " (" + std::string(*meaning) + ")";
    return words;
}

const char* ActionName(PatchAction action, bool look)
{
    switch (action) {
    case PatchAction::Changed:
        return "changed";
    case PatchAction::WouldChange:
        return look ? "can change" : "would change";
    case PatchAction::Unchanged:
    case PatchAction::Skipped:
        return "unchanged";
    }
    return "?";
}

std::string InitLine(const PackageInit& init, bool look)
{
    std::string line = "  init segment " + ShowName(init.Path);
    if (init.Range)
        line += " (bytes " + std::to_string(init.Range->From) + "+" + std::to_string(init.Range->Length) + ")";
    if (!init.Video)
        return line + ": no video track, left as it is";
    line += ": " + FormatName(init.Before) + ", used " + CodeWords(init.Before);
    if (look) {
        const auto targets = TargetsOf(init.Before);
        std::string can;
        for (const FourCC& code : targets)
            can += (can.empty() ? "" : " ") + ShowCode(code);
        return line + ", can become " + (can.empty() ? "no other code" : can) + ", " + StreamWords(init.Before.Stream);
    }
    const auto &before = init.Before.Tracks, &after = init.After.Tracks;
    const std::string tracks = before == after || (SameCodes(before) && SameCodes(after))
                                   ? ""
                                   : " (the video tracks: " + CodesText(before) + " -> " + CodesText(after) + ")";
    if (init.After.Used != init.Before.Used)
        return line + " -> " + ShowCode(*init.After.Used) + tracks;
    return line + (tracks.empty() ? " (kept)" : tracks);
}

std::string CodecsLine(const PackageCodecs& codecs)
{
    std::string line = "  codecs \"" + ShowText(codecs.Before) + "\"";
    if (codecs.After != codecs.Before)
        line += " -> \"" + ShowText(codecs.After) + "\"";
    return line + " in " + ShowName(codecs.Playlist);
}

std::string LineLine(const PackageLine& line)
{
    return "  line \"" + ShowText(line.Before) + "\" -> \"" + ShowText(line.After) + "\" in " + ShowName(line.Playlist);
}

std::string Counted(std::size_t n, const std::string& what)
{
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

std::string TextLines(const PackageOutcome& outcome, bool look)
{
    if (outcome.Inits.empty())
        return ShowName(outcome.Playlists.front()) + ": " + Counted(outcome.Playlists.size(), "playlist") +
               " that names no init segment, so nothing to change" + (look ? "" : ", skipped");
    std::string text = ShowName(outcome.Playlists.front()) + ": package of " +
                       Counted(outcome.Playlists.size(), "playlist") + " and " +
                       Counted(outcome.Inits.size(), "init segment") +
                       (look ? "" : std::string(", ") + ActionName(outcome.Action, false));
    for (const PackageInit& init : outcome.Inits)
        text += "\n" + InitLine(init, look);
    for (const PackageCodecs& codecs : outcome.Codecs)
        text += "\n" + CodecsLine(codecs);
    for (const PackageLine& line : outcome.Lines)
        text += "\n" + LineLine(line);
    for (const Sentence& note : outcome.Notes)
        text += "\n  note: " + Render(note);
    return text;
}

std::string Array(const std::vector<std::string>& objects)
{
    std::string list = "[";
    for (const std::string& o : objects)
        list += (list.size() > 1 ? "," : "") + o;
    return list + "]";
}

std::string TracksJson(const std::vector<FourCC>& codes)
{
    std::vector<std::string> list;
    for (const FourCC& code : codes)
        list.push_back(JsonCode(code, false));
    return Array(list);
}

std::string JsonLine(const PackageOutcome& outcome, bool look)
{
    std::vector<std::string> playlists, inits, codecs, lines, notes;
    for (const std::string& p : outcome.Playlists)
        playlists.push_back(JsonString(p));
    for (const PackageInit& i : outcome.Inits) {
        JsonObject o;
        o.Text("path", i.Path).Bool("video", i.Video);
        if (i.Range)
            o.Number("range_from", i.Range->From).Number("range_length", i.Range->Length);
        o.Raw("before", JsonCode(i.Before.Used, false)).Raw("after", JsonCode(i.After.Used, false));
        if (!SameCodes(i.Before.Tracks) || !SameCodes(i.After.Tracks))
            o.Raw("tracks_before", TracksJson(i.Before.Tracks)).Raw("tracks_after", TracksJson(i.After.Tracks));
        inits.push_back(o.Done());
    }
    for (const PackageCodecs& c : outcome.Codecs)
        codecs.push_back(JsonObject()
                             .Text("playlist", c.Playlist)
                             .Number("offset", c.Offset)
                             .Text("before", c.Before)
                             .Text("after", c.After)
                             .Done());
    for (const PackageLine& l : outcome.Lines)
        lines.push_back(
            JsonObject().Text("playlist", l.Playlist).Text("before", l.Before).Text("after", l.After).Done());
    for (const Sentence& note : outcome.Notes)
        notes.push_back(JsonString(Render(note)));
    return JsonObject()
        .Text("path", outcome.Playlists.front())
        .Text("format", "package")
        .Text("action", outcome.Inits.empty() ? "skipped" : ActionName(outcome.Action, look))
        .Raw("playlists", Array(playlists))
        .Raw("init_segments", Array(inits))
        .Raw("codecs", Array(codecs))
        .Raw("lines", Array(lines))
        .Raw("notes", Array(notes))
        .Number("media_bytes_read", outcome.MediaBytesRead)
        .Done();
}

// A player's plan for one init segment: the codes it gets, none where it is
// right; a package that cannot play there, whatever its code, is refused whole.
Result<std::optional<NewCodes>> PlayerCode(const Player& player, const HeaderCodes& codes)
{
    const PlayerPlan plan = player.Plan(codes, codes.Stream);
    if (plan.Verdict == PlayerOutcome::Skip)
        return Fail(FailureKind::BadCode, "for " + std::string(player.Name) + " it needs " + Render(plan.Reason));
    return CodesOfPlan(plan);
}

ForResult ForOfPackage(const PackageOutcome& outcome)
{
    ForResult result;
    result.Verdict = outcome.Action == PatchAction::Unchanged ? PlayerOutcome::Right : PlayerOutcome::Change;
    if (outcome.Inits.empty()) { // a package of nothing: no player is served by a change of it
        result.Verdict = PlayerOutcome::Skip;
        result.Reason = "an init segment to change";
    }
    // A code only where one changes: a package whose playlists alone get attributes says "change".
    for (const PackageInit& init : outcome.Inits)
        if (init.Video && !result.Code &&
            (result.Verdict == PlayerOutcome::Right || init.After.Tracks != init.Before.Tracks ||
             init.After.Used != init.Before.Used)) {
            result.Code = init.After.Used;
            if (!SameCodes(init.After.Tracks))
                result.Tracks = init.After.Tracks;
        }
    return result;
}

// One path however its separators are written: on Windows a backslash is one too.
std::string Separated(std::string path)
{
#ifdef _WIN32
    std::replace(path.begin(), path.end(), '\\', '/');
#endif
    return path;
}

// An init segment named alone belongs to the playlists that name it, found
// in its folder and the folders above, as far as a package's renditions are
// put; the folders a walk covered give their playlists as targets already.
class PlaylistsAbove {
public:
    // The playlists that name `path`; `near`: whether any playlist was found
    // in its own folder, which makes a lone init segment worth a note.
    std::vector<std::string> Naming(const std::string& path, bool& near)
    {
        std::vector<std::string> naming;
        std::string folder = FolderOf(path);
        near = false;
        for (int level = 0; level < kLevels; ++level) {
            for (const std::string& playlist : In(folder)) {
                near = near || level == 0;
                const auto& names = NamesOfCached(playlist);
                const auto same = [&](const std::string& name) { return Separated(name) == Separated(path); };
                if (std::any_of(names.begin(), names.end(), same))
                    naming.push_back(playlist);
            }
            if (folder.empty() || FolderOf(folder.substr(0, folder.size() - 1)) == folder)
                break;
            folder = FolderOf(folder.substr(0, folder.size() - 1));
        }
        return naming;
    }

private:
    static constexpr int kLevels = 3;

    const std::vector<std::string>& In(const std::string& folder)
    {
        if (!listed_.contains(folder))
            listed_[folder] = PlaylistsIn(folder, false);
        return listed_[folder];
    }

    const std::vector<std::string>& NamesOfCached(const std::string& playlist)
    {
        if (!names_.contains(playlist)) {
            const auto found = NamesOf(playlist);
            names_[playlist] = found ? found->Inits : std::vector<std::string>{};
        }
        return names_[playlist];
    }

    std::map<std::string, std::vector<std::string>> listed_, names_;
};

// The playlists of the init segments named alone, added as targets of their
// own; a lone init segment near playlists that do not name it gets a note.
void AddPlaylistsOfInits(std::vector<Target>& targets, std::map<std::string, std::string>& notes)
{
    std::set<std::string> present;
    for (const Target& t : targets)
        present.insert(t.Path);
    PlaylistsAbove above;
    const std::size_t count = targets.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (targets[i].Refused || targets[i].Walked() || IsPlaylistName(targets[i].Path))
            continue;
        bool near = false;
        const auto naming = above.Naming(targets[i].Path, near);
        for (const std::string& playlist : naming)
            if (present.insert(playlist).second)
                targets.push_back({playlist, std::nullopt});
        if (naming.empty() && near)
            notes[targets[i].Path] = "no playlist of its folder names it, so it is changed as a file of its own";
    }
}

} // namespace

std::vector<Item> WithPackages(std::vector<Target> targets)
{
    std::map<std::string, std::string> notes;
    AddPlaylistsOfInits(targets, notes);
    std::vector<std::size_t> tops;
    std::vector<std::set<std::string>> names;
    std::vector<std::string> unread; // the folder of a playlist whose names could not be read
    std::set<std::string> named;     // every file some package names, but the package's own first playlist
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].Refused || !IsPlaylistName(targets[i].Path))
            continue;
        tops.push_back(i);
        std::set<std::string> mine{targets[i].Path};
        const auto found = NamesOf(targets[i].Path);
        unread.push_back(found && !found->Unsure ? "" : FolderOf(targets[i].Path));
        if (found) {
            mine.insert(found->Inits.begin(), found->Inits.end());
            for (const std::string& p : found->Playlists)
                if (p != targets[i].Path)
                    named.insert(Separated(p));
            mine.insert(found->Playlists.begin(), found->Playlists.end());
            for (const std::string& init : found->Inits)
                named.insert(Separated(init));
        }
        names.push_back(std::move(mine));
    }
    std::vector<Item> items;
    std::vector<bool> placed(targets.size(), false);
    for (const auto& group : Groups(names, unread)) {
        std::vector<std::string> playlists;
        for (const std::size_t g : group)
            if (!named.contains(Separated(targets[tops[g]].Path)) || group.size() == 1)
                playlists.push_back(targets[tops[g]].Path);
        if (playlists.empty()) // playlists that only name each other: the first stands for all
            playlists.push_back(targets[tops[group.front()]].Path);
        for (const std::size_t g : group)
            placed[tops[g]] = true;
        items.push_back({targets[tops[group.front()]], playlists});
    }
    std::set<std::string> walkedFolders; // where -r met a playlist
    for (const std::size_t t : tops)
        if (targets[t].Walked())
            walkedFolders.insert(FolderOf(targets[t].Path));
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (placed[i] || named.contains(Separated(targets[i].Path)))
            continue;
        std::string note = notes.contains(targets[i].Path) ? notes[targets[i].Path] : "";
        if (targets[i].Walked() && walkedFolders.contains(FolderOf(targets[i].Path)))
            note = "no playlist of its folder names it, so it is changed as a file of its own";
        items.push_back({std::move(targets[i]), {}, note});
    }
    return items;
}

void PackageFiles(const std::vector<std::string>& playlists, Context& context)
{
    const Options& options = context.Opts;
    const bool look = options.Cmd == Command::Show;
    PackageChange change;
    change.Used = look ? std::nullopt : options.Used;
    change.DryRun = look || options.DryRun;
    change.JustLook = look;
    change.Force = options.Force;
    change.CountSize = options.Summary;
    if (!look && context.Log)
        change.Approve = [&context](const std::string& path, const FileIdentity& identity,
                                    std::span<const RunChange> runs) {
            return Recorder(path, context)(identity, runs);
        };
    if (options.IfUsed && change.Used) // --if-used: only the init segments that have the code change
        change.CodeFor = [&options](const HeaderCodes& codes) -> Result<std::optional<NewCodes>> {
            if (codes.Used != options.IfUsed)
                return std::optional<NewCodes>();
            return std::optional(NewCodes{options.Used, std::nullopt});
        };
    if (const Player* player = options.For) {
        change.Used.reset();
        change.ReadStream = player->ReadsStream;
        change.AppleAttributes = player->Name == "apple";
        change.CodeFor = [player](const HeaderCodes& codes) { return PlayerCode(*player, codes); };
    }
    const auto outcome = ChangePackage(playlists, change);
    if (!outcome) {
        RefuseFile(outcome.Error().Path.empty() ? playlists.front() : outcome.Error().Path, outcome.Error(), context);
        return;
    }
    std::string text = TextLines(*outcome, look && !options.For);
    std::string json = JsonLine(*outcome, look && !options.For);
    const ForResult result = ForOfPackage(*outcome);
    if (const Player* player = options.For) {
        text.insert(std::min(text.find('\n'), text.size()), " (" + ForText(*player, result) + ")");
        json.insert(json.size() - 1, ",\"for\":" + ForJson(*player, result));
    }
    context.Out.Good(text, json);
    context.Counts.Add(look ? "shown" : outcome->Inits.empty() ? "skipped" : ActionName(outcome->Action, false));
    CountOutcome(context.Counts, result.Verdict, outcome->BytesToWrite, outcome->PackageSize);
}

} // namespace velmora::cli
