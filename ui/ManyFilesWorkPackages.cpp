// The many-files window's packages: listed as one row each, read and
// changed whole through the core's package, as velmora-cli changes them.

#include "ManyFilesWork.h"

#include "packages/Package.h"
#include "packages/Playlist.h"

#include <algorithm>
#include <set>

namespace {

// True when the playlist, or a file it names, is the row's own path or one of its members. Two
// media playlists that both name init.mp4 thus fall into one row. Paths are compared as text.
bool Shares(const ListedFile& row, const velmora::PackageNames& names, const std::string& playlist)
{
    const auto in = [&](const std::string& path) {
        return path == row.Path || std::find(row.Members.begin(), row.Members.end(), path) != row.Members.end();
    };
    return in(playlist) || std::any_of(names.Playlists.begin(), names.Playlists.end(), in) ||
           std::any_of(names.Inits.begin(), names.Inits.end(), in);
}

// The first video init segment's codes, or the package's only codes.
const velmora::PackageInit* FirstVideo(const velmora::PackageOutcome& outcome)
{
    for (const velmora::PackageInit& init : outcome.Inits)
        if (init.Video)
            return &init;
    // No init segment is video. ReadPackage then fails, PlanPackage answers Right and ApplyPackage
    // leaves Before and After as constructed.
    return nullptr;
}

} // namespace

std::vector<ListedFile> WithPackages(std::vector<ListedFile> files)
{
    std::vector<ListedFile> packages, others;
    for (ListedFile& file : files) {
        if (!velmora::IsPlaylistName(file.Path)) {
            others.push_back(std::move(file));
            continue;
        }
        const auto names = velmora::NamesOf(file.Path);
        // A playlist whose names cannot be read still gets a row, as a package naming only itself.
        const velmora::PackageNames found = names ? *names : velmora::PackageNames{{file.Path}, {}, true};
        auto row = std::find_if(packages.begin(), packages.end(),
                                [&](const ListedFile& p) { return Shares(p, found, file.Path); });
        if (row == packages.end()) {
            packages.push_back({file.Path, file.Shown, file.Top, {}, {}, 0, 0});
            // push_back may move the rows, so the iterator is taken again.
            row = packages.end() - 1;
        } else if (std::find(found.Playlists.begin(), found.Playlists.end(), row->Path) != found.Playlists.end()) {
            // A playlist that names the row's first stands for it: a master above its media playlists.
            row->Path = file.Path;
            row->Shown = file.Shown;
        }
        // Keeps the row's Path first in Package. If a.m3u8 came first and master.m3u8 then names
        // it, Path has just become the master's, and Package goes from a to master, a. A playlist
        // that does not take over the row is put at the end.
        row->Package.insert(row->Package.begin() + (row->Path == file.Path ? 0 : long(row->Package.size())), file.Path);
        for (const auto* list : {&found.Playlists, &found.Inits})
            for (const std::string& path : *list)
                if (std::find(row->Members.begin(), row->Members.end(), path) == row->Members.end())
                    row->Members.push_back(path);
        // Counted afresh over the merged members, which hold no path twice. Whatever lacks a
        // playlist's name counts as an init segment, so five members with three playlists give
        // two.
        row->Playlists = std::size_t(std::count_if(row->Members.begin(), row->Members.end(),
                                                   [](const std::string& p) { return velmora::IsPlaylistName(p); }));
        row->Inits = row->Members.size() - row->Playlists;
    }
    // Gathered once the packages are complete, because an init segment may be listed before the
    // playlist that names it. Dropping its row keeps it from being changed on its own as well.
    std::set<std::string> members;
    for (const ListedFile& p : packages)
        members.insert(p.Members.begin(), p.Members.end());
    std::erase_if(others, [&](const ListedFile& f) { return members.contains(f.Path); });
    packages.insert(packages.end(), std::make_move_iterator(others.begin()), std::make_move_iterator(others.end()));
    return packages;
}

velmora::Result<velmora::HeaderCodes> ReadPackage(const ListedFile& file)
{
    velmora::PackageChange look;
    look.DryRun = look.JustLook = true;
    const auto outcome = velmora::ChangePackage(file.Package, look);
    if (!outcome)
        return outcome.Error();
    const velmora::PackageInit* video = FirstVideo(*outcome);
    if (!video)
        return velmora::Fail(velmora::FailureKind::NoVideoStream, velmora::Say(velmora::SentenceId::PackageNoVideo));
    return video->Before;
}

velmora::PlayerPlan PlanPackage(const std::vector<std::string>& package, const velmora::Player& player,
                                const velmora::HeaderCodes& first)
{
    velmora::PlayerPlan plan = player.Plan(first, first.Stream);
    // Skip and Refuse stand as they are. Any other verdict, even Right, goes on to the dry run,
    // since other init segments or playlist lines may still need a change.
    if (plan.Verdict == velmora::PlayerOutcome::Skip || plan.Verdict == velmora::PlayerOutcome::Refuse)
        return plan;
    velmora::PackageChange dry;
    dry.DryRun = true;
    dry.ReadStream = player.ReadsStream;
    dry.AppleAttributes = player.Name == "apple";
    dry.CodeFor = [&player](const velmora::HeaderCodes& codes) {
        return velmora::CodesOfPlan(player.Plan(codes, codes.Stream));
    };
    const auto outcome = velmora::ChangePackage(package, dry);
    if (!outcome)
        return {velmora::PlayerOutcome::Refuse, {}, outcome.Error().Reason};
    const velmora::PackageInit* video = FirstVideo(*outcome);
    if (outcome->Action == velmora::PatchAction::Unchanged || !video)
        return {velmora::PlayerOutcome::Right, {}, {}};
    plan.Verdict = velmora::PlayerOutcome::Change;
    plan.Codes = {video->After.Used, std::nullopt, video->After.UsedEach};
    // Where its codes stay, the row says what changes instead.
    plan.Reason = {};
    // Used and UsedEach equal before and after mean the change lies elsewhere; a reason is given
    // only when playlist lines are part of it.
    const bool codesStay = video->After.Used == video->Before.Used && video->After.UsedEach == video->Before.UsedEach;
    if (codesStay && !outcome->Lines.empty())
        plan.Reason = velmora::Say(velmora::SentenceId::PackageLinesGetAttributes);
    return plan;
}

velmora::Result<velmora::PatchOutcome> ApplyPackage(const PlannedChange& change, velmora::Journal& journal)
{
    velmora::PackageChange whole;
    whole.Used = change.Codes.Used;
    whole.Force = change.Force;
    if (const velmora::Player* player = change.For) {
        // With a player, CodeFor decides for each init segment, so the one code for all is
        // cleared. The settings match those of PlanPackage, so that the change follows the plan
        // shown.
        whole.Used.reset();
        whole.ReadStream = player->ReadsStream;
        whole.AppleAttributes = player->Name == "apple";
        // Each init segment by its own plan: one that cannot play there refuses the package.
        whole.CodeFor = [player](const velmora::HeaderCodes& codes) {
            return velmora::CodesOfPlan(player->Plan(codes, codes.Stream));
        };
    }
    // Records the file's runs in the journal; if that fails, the failure goes back to
    // ChangePackage with the journal's reason inside the sentence.
    whole.Approve = [&journal](const std::string& path, const velmora::FileIdentity& identity,
                               std::span<const velmora::RunChange> runs) -> velmora::Status {
        auto recorded = journal.Record({path, identity, {runs.begin(), runs.end()}, {}});
        if (!recorded)
            return velmora::Fail(recorded.Error().Kind,
                                 velmora::Say(velmora::SentenceId::JournalRefused, {recorded.Error().Reason}));
        return recorded;
    };
    const auto outcome = velmora::ChangePackage(change.Package, whole);
    if (!outcome)
        return outcome.Error();
    velmora::PatchOutcome patched;
    if (const velmora::PackageInit* video = FirstVideo(*outcome)) {
        patched.Before = video->Before;
        patched.After = video->After;
    }
    // Action and BytesToWrite are for the whole package, while Before and After show one init
    // segment, so those two can be equal though something changed.
    patched.Action = outcome->Action;
    patched.BytesToWrite = outcome->BytesToWrite;
    return patched;
}
