// undo: each file of a journal back to the bytes it held before the set
// that wrote the journal, through the core's verified write.

#include "Commands.h"
#include "Json.h"
#include "Text.h"
#include "journal/Undo.h"

namespace velmora::cli {

namespace {

std::string Offsets(const JournalEntry& entry)
{
    std::string words;
    std::size_t bytes = 0;
    for (const RunChange& run : entry.Runs) {
        if (!words.empty())
            words += ", ";
        words += std::to_string(run.Offset);
        bytes += run.Old.size();
    }
    return CountOf(bytes, "byte") + " at " + (entry.Runs.size() > 1 ? "offsets " : "offset ") + words;
}

std::string JsonLine(const JournalEntry& entry, const char* action)
{
    std::string offsets;
    for (const RunChange& run : entry.Runs) {
        if (!offsets.empty())
            offsets += ',';
        offsets += std::to_string(run.Offset);
    }
    return JsonObject().Text("path", entry.Path).Text("action", action).Raw("offsets", "[" + offsets + "]").Done();
}

} // namespace

void UndoEntry(const JournalEntry& entry, Context& context)
{
    const auto restored = UndoChange(entry, context.Opts.DryRun);
    if (!restored) {
        RefuseFile(PathToOpen(entry), restored.Error(), context); // with the folder the journal recorded
        return;
    }
    const std::string name = ShowName(entry.Path);
    switch (*restored) {
    case UndoChangeAction::Restored:
        context.Out.Good(name + ": undone (" + Offsets(entry) + " put back)", JsonLine(entry, "undone"));
        context.Counts.Add("undone");
        break;
    case UndoChangeAction::WouldRestore:
        context.Out.Good(name + ": would undo (" + Offsets(entry) + ")", JsonLine(entry, "would undo"));
        context.Counts.Add("would undo");
        break;
    case UndoChangeAction::AlreadyOld:
        context.Out.Good(name + ": unchanged (it holds the bytes from before the change)",
                         JsonLine(entry, "unchanged"));
        context.Counts.Add("unchanged");
        break;
    }
}

} // namespace velmora::cli
