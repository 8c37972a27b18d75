#pragma once
// The window's undo journal: one file in velmora-cli's default place for as
// long as the window is open, made at the first Apply that changes a byte and
// appended to by the later ones, so that `velmora-cli undo` puts the window's
// changes back.

#include "journal/Journal.h"
#include "write/WriteSteps.h"

#include <memory>
#include <string>

// velmora-cli's default folder for journals, where the windows' go.
std::string WindowJournalFolder();

class TWindowJournal {
public:
    // Records a change of `path` before its first byte is written. Where the
    // journal cannot take the line, the apply is refused: nothing is written.
    velmora::BeforeWrite RecorderFor(const std::string& path);
    // The journal's file; empty before the first line.
    std::string Path() const { return journal_ ? journal_->Path() : std::string(); }
    void Close() { journal_.reset(); }

private:
    velmora::Status Record(const velmora::JournalEntry& entry);

    std::unique_ptr<velmora::Journal> journal_;
};
