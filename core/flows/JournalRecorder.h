#pragma once
// The step every front end takes before a change: its line in the undo
// journal, on the storage before any byte of the file moves. Every line
// keeps the working folder, so undo finds a relative name again and
// `velmora-cli journals` says where the files were.

#include "journal/Journal.h"
#include "write/WriteSteps.h"

#include <string>

namespace velmora {

// The folder relative names are given in; empty where the system cannot say.
std::string WorkingFolder();

// The refusal of a change whose line the journal cannot take; nothing is written.
Failure JournalRefusal(const Failure& why);

// Records one line; a failure is the refusal above.
Status RecordChange(Journal& journal, const JournalEntry& entry);

// Records a change of `path`, given in `folder`, before its first byte is written.
BeforeWrite RecordFirst(Journal& journal, std::string path, std::string folder, bool keepTime = false);

} // namespace velmora
