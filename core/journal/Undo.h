#pragma once
// Puts the old bytes of a journal entry back, through the same verified
// steps as a patch: the locks, the identity check, only the runs that hold
// the new bytes, fsync, the read-back from the storage.
//
// The file must be the one that was changed: the same device, inode and
// birth time, and the same length. Its modification and change times are not
// compared: the journal is written before the change, so it cannot know the
// times the change left. In their place every byte of every run must hold
// either the new byte or the old one (a write cut short leaves some of each);
// anything else means another program wrote there, and the file is refused.
// A relative name is taken in the folder it was given in.

#include "Result.h"
#include "journal/Journal.h"

namespace velmora {

enum class UndoChangeAction {
    Restored,     // the old bytes were written, synced and read back
    AlreadyOld,   // the file holds the old bytes already
    WouldRestore, // a dry run that would have written
};

Result<UndoChangeAction> UndoChange(const JournalEntry& entry, bool dryRun);

} // namespace velmora
