#pragma once
// What the window for many files does, below its two faces: the files of the
// arguments, a folder walked, one row each, planned for a player ("For:") or
// for codes typed; Apply changes every row planned for a change, through the
// core's worker pool and an undo journal of its own, and Undo puts that
// Apply back. A face draws what it is told through ManyFilesFace and the
// rows' callbacks, and passes on the user's choices and presses.

#include "ManyFilesRows.h"
#include "ManyFilesWork.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct ManyFilesControls {
    bool Choice = false; // For:
    bool Codes = false;  // the two code fields, with "Code:" chosen
    bool Apply = false, Undo = false;
};

class ManyFilesFace {
public:
    virtual void ShowTitle(const std::string& title) = 0;
    // A maximum of 0: busy for a time not known yet.
    virtual void ShowProgress(std::size_t maximum, std::size_t value) = 0;
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void ShowControls(const ManyFilesControls& controls) = 0;
    // For: shows this player; "" for "Code:".
    virtual void ShowChoice(const std::string& player) = 0;
    virtual void CloseNow() = 0;
    // A box the user closes: what Apply or Undo did, or why it did nothing.
    virtual void Tell(const std::string& text, bool error) = 0;

protected:
    ~ManyFilesFace() = default;
};

class ManyFilesLogic {
public:
    // `player`: a name of the players table, chosen at the start. `post`
    // runs a call on the face's thread.
    ManyFilesLogic(ManyFilesFace& face, Poster post, const std::optional<std::string>& player);
    ~ManyFilesLogic() { work_.Finish(); }
    ManyFilesLogic(const ManyFilesLogic&) = delete;
    ManyFilesLogic& operator=(const ManyFilesLogic&) = delete;

    static std::string tr(const char* sourceText);

    // Lists and reads the arguments' files; once the face is ready for rows.
    void Start(std::vector<std::string> arguments);
    ManyFilesRows& Rows() { return rows_; }
    // The player For: shows at first; "" for "Code:".
    const std::string& Choice() const { return choice_; }
    // The user chose in For:, or typed codes.
    void Choose(const std::string& player);
    void Type(const std::string& used, const std::string& descr);

    void Apply();
    void Undo();
    // Closing during Apply or Undo finishes the files in hand and leaves the
    // rest untouched: false, and the face is told to close once they are
    // done. True: the face closes now.
    bool Close();

    // True while the walk, the reading, an Apply or an Undo runs.
    bool Busy() const { return work_.Running() || busy_; }
    // The last Apply's journal; empty before one changed a byte.
    std::string JournalPath() const;
    // Stops the work and waits for the file in hand; before the face goes.
    void Finish() { work_.Finish(); }

private:
    void Listed(std::vector<ListedFile> files);
    void Read(std::size_t first, std::vector<velmora::Result<velmora::HeaderCodes>> read);
    void Replan();
    void Landed(std::size_t row, const velmora::Result<velmora::PatchOutcome>& outcome);
    void Undone(const velmora::JournalEntry& entry, const velmora::Result<UndoAction>& result,
                velmora::Result<velmora::HeaderCodes> now);
    void Finished(const std::string& what);
    void ReadRowsAgain();
    void SetBusy(bool busy);
    void UpdateButtons();
    void Progress(std::size_t maximum, std::size_t value);

    ManyFilesFace& face_;
    Poster post_;
    ManyFilesRows rows_;
    std::string choice_;       // a player's name, or "" for codes typed
    std::string used_, descr_; // as typed
    bool choiceMade_ = false;  // by the user or the start: no longer follows the files
    bool busy_ = false;        // Apply or Undo until its closing box
    bool closeWhenDone_ = false;
    bool undoing_ = false;
    bool reading_ = true;                                // until every file listed is read
    std::size_t maximum_ = 0, value_ = 0;                // the progress shown
    std::unordered_map<std::string, std::size_t> rowOf_; // path to row
    std::unique_ptr<velmora::Journal> journal_;          // the last Apply's
    std::size_t planned_ = 0, changed_ = 0, failed_ = 0, same_ = 0;
    BackgroundWork work_; // last: stopped and joined first
};

// What Apply did to a row's file, from the codes before and after: each
// track's own change ("changed hev1 → hvc1, avc3 → avc1"), or for a
// package whose playlists' lines alone changed, that.
std::string ChangedText(const velmora::HeaderCodes& before, const velmora::HeaderCodes& after, bool package);
