/*
 * Finds the journal folder for the platform and records each change in a journal that is created
 * on first use. RecorderFor hands out a callback, and the callback leads to Record, which opens
 * the journal if needed and appends the entry.
 */
#include "WindowJournal.h"

#include "flows/JournalRecorder.h"
#include "journal/JournalPlace.h"

#ifdef _WIN32
#include "files/WideText.h"
#endif

#include <cstdlib>

#ifdef _WIN32
std::string WindowJournalFolder()
{
    const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
    return velmora::WindowsJournalFolder(local ? velmora::FromUtf16(reinterpret_cast<const char16_t*>(local))
                                               : std::string());
}
#else
namespace {

std::string Environment(const char* name)
{
    // An unset variable reads as empty, since a string cannot be built from null.
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

std::string WindowJournalFolder() { return velmora::JournalFolder(Environment("XDG_STATE_HOME"), Environment("HOME")); }
#endif

velmora::BeforeWrite TWindowJournal::RecorderFor(const std::string& path)
{
    // The working folder is taken now, not when the callback runs; the callback holds `this`, so
    // it must not outlive this object.
    return [this, path, folder = velmora::WorkingFolder()](const velmora::FileIdentity& identity,
                                                           std::span<const velmora::RunChange> runs) {
        return Record({path, identity, {runs.begin(), runs.end()}, folder});
    };
}

velmora::Status TWindowJournal::Record(const velmora::JournalEntry& entry)
{
    // A journal that cannot be placed leaves the pointer null, so the next change tries again.
    if (!journal_) {
        auto place = velmora::NewJournalPath(WindowJournalFolder());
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
