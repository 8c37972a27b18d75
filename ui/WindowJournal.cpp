#include "WindowJournal.h"

#include "journal/JournalPlace.h"

#include <unistd.h>

#include <cstdlib>

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A relative name is recorded with the folder it was given in, as
// velmora-cli records it.
std::string FolderFor(const std::string& path)
{
    std::string folder;
    if (path.starts_with('/'))
        return folder;
    if (char* here = ::getcwd(nullptr, 0)) {
        folder = here;
        std::free(here);
    }
    return folder;
}

velmora::Failure Refused(const velmora::Failure& why)
{
    return velmora::Fail(why.Kind, velmora::Say(velmora::SentenceId::JournalRefused, {why.Reason}));
}

} // namespace

velmora::BeforeWrite TWindowJournal::RecorderFor(const std::string& path)
{
    return [this, path](const velmora::FileIdentity& identity, std::span<const velmora::RunChange> runs) {
        return Record({path, identity, {runs.begin(), runs.end()}, FolderFor(path)});
    };
}

velmora::Status TWindowJournal::Record(const velmora::JournalEntry& entry)
{
    if (!journal_) {
        auto place =
            velmora::NewJournalPath(velmora::JournalFolder(Environment("XDG_STATE_HOME"), Environment("HOME")));
        if (!place)
            return Refused(place.Error());
        journal_ = std::make_unique<velmora::Journal>(*place, "velmora (window)");
    }
    auto recorded = journal_->Record(entry);
    if (!recorded) {
        // A journal that failed takes no more lines: the next apply begins a new one.
        journal_.reset();
        return Refused(recorded.Error());
    }
    return recorded;
}
