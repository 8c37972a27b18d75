#include "WindowJournal.h"

#include "flows/JournalRecorder.h"
#include "journal/JournalPlace.h"

#include <cstdlib>

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

velmora::BeforeWrite TWindowJournal::RecorderFor(const std::string& path)
{
    return [this, path, folder = velmora::WorkingFolder()](const velmora::FileIdentity& identity,
                                                           std::span<const velmora::RunChange> runs) {
        return Record({path, identity, {runs.begin(), runs.end()}, folder});
    };
}

velmora::Status TWindowJournal::Record(const velmora::JournalEntry& entry)
{
    if (!journal_) {
        auto place =
            velmora::NewJournalPath(velmora::JournalFolder(Environment("XDG_STATE_HOME"), Environment("HOME")));
        if (!place)
            return velmora::JournalRefusal(place.Error());
        journal_ = std::make_unique<velmora::Journal>(*place, "velmora (window)");
    }
    auto recorded = velmora::RecordChange(*journal_, entry);
    // A journal that failed takes no more lines: the next apply begins a new one.
    if (!recorded)
        journal_.reset();
    return recorded;
}
