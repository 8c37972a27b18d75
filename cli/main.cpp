// velmora-cli: the arguments, the list of files, the signals, and the exit
// status. Each file goes through the core as the window's apply does.

#include "Commands.h"
#include "Interrupt.h"
#include "Options.h"
#include "Walk.h"

#include <cstdio>
#include <string>

using namespace velmora::cli;

namespace {

constexpr int kAllDone = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsage = 2;

int Usage(const std::string& what)
{
    std::fprintf(stderr, "velmora-cli: %s\nTry 'velmora-cli --help' for more.\n", what.c_str());
    return kUsage;
}

void RunOne(const Target& target, Context& context)
{
    if (target.Refused) {
        RefuseFile(target.Path, *target.Refused, context);
        return;
    }
    const auto place = PlaceOf(target);
    if (!place) {
        RefuseFile(target.Path, place.Error(), context);
        return;
    }
    switch (context.Opts.Cmd) {
    case Command::Show:
        ShowFile(*place, context);
        break;
    case Command::Set:
        SetFile(*place, context);
        break;
    case Command::Repair:
        RepairFile(*place, context);
        break;
    }
}

// Every file in turn; an interruption or a lost standard output stops the
// batch between two files, never inside one.
std::size_t RunBatch(const std::vector<Target>& targets, Context& context, Progress& progress,
                     const Interrupt& interrupt)
{
    progress.Begin(targets.size());
    std::size_t done = 0;
    for (const Target& target : targets) {
        if (interrupt.Asked() || !context.Out.Intact())
            break;
        progress.At(done, target.Path);
        RunOne(target, context);
        ++done;
    }
    progress.Clear();
    return done;
}

int Run(const Options& options)
{
    Interrupt interrupt;
    interrupt.Catch();
    Progress progress(options.Quiet);
    Output out(options.Json, options.Quiet, progress);
    Summary counts = SummaryFor(options);
    Context context{options, out, counts};

    const auto targets = CollectTargets(options.Paths, options.Recursive, interrupt);
    const std::size_t done = RunBatch(targets, context, progress, interrupt);

    const bool stopped = done < targets.size() || interrupt.Asked();
    if (interrupt.Asked())
        out.Note("Interrupted: " + std::to_string(done) + " of " + std::to_string(targets.size()) +
                 " files were worked on; the rest were not opened.");
    else if (!out.Intact())
        out.Note("Standard output could not be written; stopped after " + std::to_string(done) + " of " +
                 std::to_string(targets.size()) + " files.");
    const bool summarise = options.Cmd != Command::Show && (targets.size() > 1 || stopped);
    if (summarise && (!options.Quiet || stopped))
        out.Count(counts.Line());
    std::fflush(stdout);
    if (interrupt.Asked())
        return 128 + interrupt.Signal();
    const bool failed = counts.Count("refused") + counts.Count("failed") > 0 || !out.Intact() || std::ferror(stdout);
    return failed ? kSomeFailed : kAllDone;
}

} // namespace

int main(int argc, char* argv[])
{
    const Parsed parsed = ParseArguments(argc, argv);
    if (const auto* error = std::get_if<UsageError>(&parsed))
        return Usage(error->What);
    if (std::holds_alternative<ShowHelp>(parsed)) {
        std::fputs(HelpText, stdout);
        return kAllDone;
    }
    if (std::holds_alternative<ShowVersion>(parsed)) {
        std::printf("velmora-cli %s\n", VELMORA_VERSION);
        return kAllDone;
    }
    return Run(std::get<Options>(parsed));
}
