// What every command shares: the closing count's labels, and a file refused
// before its command ran.

#include "Commands.h"

namespace velmora::cli {

void RefuseFile(const std::string& path, const Failure& failure, Context& context)
{
    context.Out.Failed(path, failure, context.Opts.Cmd != Command::Show && !context.Opts.DryRun);
    context.Counts.Add(failure.Changed ? "failed" : "refused");
}

Summary SummaryFor(const Options& options)
{
    switch (options.Cmd) {
    case Command::Show:
        return {"shown", "refused"};
    case Command::Set:
        return options.DryRun ? Summary{"would change", "unchanged", "skipped", "refused"}
                              : Summary{"changed", "unchanged", "skipped", "refused", "failed"};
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

} // namespace velmora::cli
