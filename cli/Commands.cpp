// What every command shares: the closing count's labels, and a file refused
// before its command ran.

#include "Commands.h"

#include "ForPlayer.h"
#include "Json.h"
#include "Text.h"

namespace velmora::cli {

void RefuseFile(const std::string& path, const Failure& failure, Context& context)
{
    const bool writing = context.Opts.Cmd != Command::Show && !context.Opts.DryRun;
    if (const Player* player = context.Opts.For) {
        const ForResult refused = ForRefused(failure);
        context.Out.Failed(path, failure, writing, ForText(*player, refused), ForJson(*player, refused));
    } else {
        context.Out.Failed(path, failure, writing);
    }
    context.Counts.Add(failure.Changed ? "failed" : "refused");
    CountOutcome(context.Counts, PlayerOutcome::Refuse);
}

bool PassedOver(const Failure& failure, bool walked) { return walked && failure.Kind == FailureKind::UnsupportedTrack; }

void SkipFile(const std::string& path, const Failure& failure, Context& context)
{
    const std::string why = ReasonOf(failure);
    std::string text = ShowName(path) + ": skipped (" + why + ")";
    JsonObject json;
    json.Text("path", path).Text("action", "skipped").Text("detail", why);
    if (const Player* player = context.Opts.For) {
        const ForResult skipped{PlayerOutcome::Skip, std::nullopt, std::nullopt, "", {}};
        text += " (" + ForText(*player, skipped) + ")";
        json.Raw("for", ForJson(*player, skipped));
    }
    context.Out.Good(text, json.Done());
    context.Counts.Add(context.Opts.Cmd == Command::Show ? "shown" : "skipped");
    CountOutcome(context.Counts, PlayerOutcome::Skip);
}

namespace {

Summary Labels(const Options& options)
{
    switch (options.Cmd) {
    case Command::Show:
        return {"shown", "refused"};
    case Command::Set:
    case Command::Watch:
        return options.DryRun ? Summary{"would change", "unchanged", "skipped", "refused", kFieldNotApplied}
                              : Summary{"changed", "unchanged", "skipped", "refused", "failed", kFieldNotApplied};
    case Command::Repair:
        return options.DryRun ? Summary{"would repair", "nothing to repair", "refused"}
                              : Summary{"repaired", "nothing to repair", "refused", "failed"};
    case Command::Undo:
        return options.DryRun ? Summary{"would undo", "unchanged", "refused", "unreadable lines"}
                              : Summary{"undone", "unchanged", "refused", "failed", "unreadable lines"};
    case Command::Codes:
    case Command::Journals:
        break;
    }
    return {"done"};
}

} // namespace

Summary SummaryFor(const Options& options)
{
    Summary counts = Labels(options);
    if (options.Summary)
        TrackSummary(counts);
    return counts;
}

} // namespace velmora::cli
