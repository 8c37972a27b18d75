#pragma once
// The window for many files: the files of the arguments, a folder walked,
// one row each, planned for a player ("For:") or for codes typed; Apply
// changes every row planned for a change, through the core's worker pool and
// an undo journal of its own, and Undo puts that Apply back.

#include "ManyFilesModel.h"
#include "ManyFilesWork.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

class ManyFilesWindow : public QDialog {
    Q_DECLARE_TR_FUNCTIONS(ManyFilesWindow)

public:
    // `player`: a name of the players table, chosen at the start.
    ManyFilesWindow(std::vector<std::string> arguments, const std::optional<std::string>& player);
    ~ManyFilesWindow() override;

    ManyFilesModel& Model() { return model_; }
    QPushButton& ApplyButton() { return *apply_; }
    QPushButton& UndoButton() { return *undo_; }
    QComboBox& ForBox() { return *for_; }
    // True while the walk, the reading, an Apply or an Undo runs.
    bool Busy() const { return work_.Running() || busy_; }
    // The last Apply's journal; empty before one changed a byte.
    std::string JournalPath() const;

    void Apply();
    void Undo();

protected:
    void reject() override;

private:
    void BuildControls();
    void Listed(std::vector<ListedFile> files);
    void Read(std::size_t first, std::vector<velmora::Result<velmora::HeaderCodes>> read);
    void ChoiceChanged();
    void Landed(std::size_t row, const velmora::Result<velmora::PatchOutcome>& outcome);
    void Undone(const velmora::JournalEntry& entry, const velmora::Result<UndoAction>& result,
                velmora::Result<velmora::HeaderCodes> now);
    void Finished(const QString& what);
    void ReadRowsAgain();
    void SetBusy(bool busy);
    void UpdateButtons();
    void Step();

    ManyFilesModel model_;
    QComboBox* for_ = nullptr;
    QLineEdit* used_ = nullptr;
    QLineEdit* descr_ = nullptr;
    QTableView* table_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* undo_ = nullptr;
    QPushButton* close_ = nullptr;

    std::optional<std::string> player_; // as asked for at the start
    bool choiceMade_ = false;           // by the user or the start: no longer follows the files
    bool busy_ = false;                 // Apply or Undo until its closing box
    bool closeWhenDone_ = false;
    bool undoing_ = false;
    bool reading_ = true;                                // until every file listed is read
    std::unordered_map<std::string, std::size_t> rowOf_; // path to row
    std::unique_ptr<velmora::Journal> journal_;          // the last Apply's
    std::size_t planned_ = 0, changed_ = 0, failed_ = 0, same_ = 0;
    BackgroundWork work_; // last: stopped and joined first
};
