/*
 * Ties a file change to the undo journal: RecordFirst builds the callback that Patch or Apply runs
 * before writing, and a failed record comes back through JournalRefusal, which stops the write.
 */
#include "flows/JournalRecorder.h"

#include "Sentences.h"

#ifdef _WIN32
#include "files/WideText.h"

#include <direct.h>
#else
#include <unistd.h>
#endif

#include <cstdlib>

namespace velmora {

std::string WorkingFolder()
{
#ifdef _WIN32
    wchar_t* folder = ::_wgetcwd(nullptr, 0);
    if (!folder)
        return {};
    std::string path = FromUtf16(reinterpret_cast<const char16_t*>(folder));
#else
    char* folder = ::getcwd(nullptr, 0);
    if (!folder)
        return {};
    std::string path = folder;
#endif
    // Given a null buffer, either call allocates the result with malloc, so it is freed here, once
    // the text is copied.
    std::free(folder);
    return path;
}

Failure JournalRefusal(const Failure& why) { return Fail(why.Kind, Say(SentenceId::JournalRefused, {why.Reason})); }

Status RecordChange(Journal& journal, const JournalEntry& entry)
{
    auto recorded = journal.Record(entry);
    if (!recorded)
        return JournalRefusal(recorded.Error());
    return recorded;
}

BeforeWrite RecordFirst(Journal& journal, std::string path, std::string folder, bool keepTime)
{
    // The closure owns its strings but only refers to the journal, which must outlive it.
    return [&journal, path = std::move(path), folder = std::move(folder), keepTime](const FileIdentity& identity,
                                                                                    std::span<const RunChange> runs) {
        return RecordChange(journal, {path, identity, {runs.begin(), runs.end()}, folder, keepTime});
    };
}

} // namespace velmora
