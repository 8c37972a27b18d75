/*
 * Holds a dialog that sits between its controls and ManyFilesLogic. Apply, Undo, Busy and
 * JournalPath pass straight to logic_, while the private ManyFilesFace overrides are the way back,
 * through which titles, progress, status text and control states are shown. The private base keeps
 * that interface out of reach of the window's users.
 */
#pragma once
// The window for many files, the Qt face: what ManyFilesLogic does, drawn
// as a dialog with a table of the rows.

#include "ManyFilesLogic.h"
#include "ManyFilesModel.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

class ManyFilesWindow : public QDialog, private ManyFilesFace {
public:
    // `player`: a name of the players table, chosen at the start.
    ManyFilesWindow(std::vector<std::string> arguments, const std::optional<std::string>& player);
    ~ManyFilesWindow() override;

    ManyFilesModel& Model() { return model_; }
    // These three return references from pointers that start out null, so they may be called only
    // after the pointers are set.
    QPushButton& ApplyButton() { return *apply_; }
    QPushButton& UndoButton() { return *undo_; }
    QComboBox& ForBox() { return *for_; }
    bool Busy() const { return logic_.Busy(); }
    std::string JournalPath() const { return logic_.JournalPath(); }

    void Apply() { logic_.Apply(); }
    void Undo() { logic_.Undo(); }

protected:
    void reject() override;

private:
    void BuildControls();
    void ShowTitle(const std::string& title) override;
    void ShowProgress(std::size_t maximum, std::size_t value) override;
    void ShowStatus(const std::string& text) override;
    void ShowControls(const ManyFilesControls& controls) override;
    void ShowChoice(const std::string& player) override;
    void CloseNow() override;
    void Tell(const std::string& text, bool error) override;

    // Members go in reverse order, so model_ is destroyed before logic_, and the QDialog part
    // after both.
    ManyFilesLogic logic_;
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
};
