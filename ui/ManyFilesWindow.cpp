#include "ManyFilesWindow.h"

#include "Forms.h"
#include "ManyFiles.h"
#include "QtFace.h"
#include "SentenceText.h"
#include "journal/JournalPlace.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

QString CodeText(const std::optional<velmora::FourCC>& code)
{
    return code ? QString::fromStdString(velmora::CodeToText(*code)) : QString();
}

// The plan for codes typed: each field the file has gets the code typed for it.
velmora::PlayerPlan PlanCodes(const velmora::HeaderCodes& codes, std::optional<velmora::FourCC> used,
                              std::optional<velmora::FourCC> descr)
{
    velmora::NewCodes wanted;
    if (used && codes.Used)
        wanted.Used = used;
    if (descr && codes.Descr)
        wanted.Descr = descr;
    if (!wanted.Used && !wanted.Descr)
        return {velmora::Outcome::Refuse, {}, velmora::Say(velmora::SentenceId::TypedFieldMissing)};
    if ((!wanted.Used || wanted.Used == codes.Used) && (!wanted.Descr || wanted.Descr == codes.Descr))
        return {velmora::Outcome::Right, {}, {}};
    if (auto fits = velmora::CheckFits(codes, wanted, false); !fits)
        return {velmora::Outcome::Refuse, {}, fits.Error().Reason};
    return {velmora::Outcome::Change, wanted, {}};
}

// "failed: it is read-only. The file was not changed."
QString FailedText(const velmora::Failure& failure)
{
    return ManyFilesWindow::tr("failed: %1 %2")
        .arg(Q(SentenceText::Of(failure.Reason)), Q(SentenceText::Of(velmora::ChangeSentence(failure))));
}

} // namespace

ManyFilesWindow::ManyFilesWindow(std::vector<std::string> arguments, const std::optional<std::string>& player)
    : player_(player), choiceMade_(player.has_value())
{
    setWindowTitle("Velmora"); // until the walk has counted the files
    BuildControls();
    SetBusy(false);
    progress_->setRange(0, 0);
    status_->setText(tr("Looking for files…"));
    work_.Start([this, arguments = std::move(arguments)](const std::atomic<bool>& stop) {
        ReadFiles(
            this, arguments, stop, [this](std::vector<ListedFile> files) { Listed(std::move(files)); },
            [this](std::size_t first, std::vector<velmora::Result<velmora::HeaderCodes>> read) {
                Read(first, std::move(read));
            });
    });
}

ManyFilesWindow::~ManyFilesWindow() { work_.Finish(); }

void ManyFilesWindow::BuildControls()
{
    resize(900, 420);
    auto* forLabel = new QLabel(tr("&For:"), this);
    for_ = new QComboBox(this);
    for (const velmora::Player& player : velmora::Players())
        for_->addItem(Q(SentenceText::Of(velmora::Say(player.Title))), QString::fromUtf8(player.Name.data()));
    for_->addItem(tr("Code:"), QString());
    forLabel->setBuddy(for_);
    auto* usedLabel = new QLabel(tr("u&sed"), this);
    used_ = new QLineEdit(this);
    auto* descrLabel = new QLabel(tr("&descr"), this);
    descr_ = new QLineEdit(this);
    for (auto [label, edit, name] :
         {std::tuple{usedLabel, used_, tr("FourCC used")}, {descrLabel, descr_, tr("FourCC descr")}}) {
        label->setBuddy(edit);
        edit->setMaxLength(4);
        edit->setFixedWidth(60);
        edit->setAccessibleName(name);
    }
    auto* top = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{forLabel, for_, usedLabel, used_, descrLabel, descr_})
        top->addWidget(w);
    top->addStretch(1);

    table_ = new QTableView(this);
    table_->setModel(&model_);
    table_->setAccessibleName(tr("Files"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    for (auto [column, width] : {std::pair{ManyFilesModel::File, 220},
                                 {ManyFilesModel::Container, 80},
                                 {ManyFilesModel::Code, 90},
                                 {ManyFilesModel::Stream, 150},
                                 {ManyFilesModel::Becomes, 170}})
        table_->setColumnWidth(column, width);

    progress_ = new QProgressBar(this);
    progress_->setAccessibleName(tr("Progress"));
    status_ = new QLabel(this);
    status_->setObjectName("status");
    status_->setTextFormat(Qt::PlainText);
    apply_ = new QPushButton(tr("&Apply"), this);
    apply_->setDefault(true);
    apply_->setAccessibleName(tr("Apply"));
    undo_ = new QPushButton(tr("&Undo"), this);
    undo_->setAccessibleName(tr("Undo"));
    close_ = new QPushButton(tr("&Close"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(apply_);
    bottom->addWidget(undo_);
    bottom->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table_, 1);
    layout->addWidget(progress_);
    layout->addLayout(bottom);

    setTabOrder(for_, used_);
    setTabOrder(used_, descr_);
    setTabOrder(descr_, table_);
    setTabOrder(table_, apply_);
    setTabOrder(apply_, undo_);
    setTabOrder(undo_, close_);

    // DivX players until an MP4 or QuickTime file is listed, unless asked.
    for_->setCurrentIndex(std::max(0, for_->findData(QString::fromStdString(player_.value_or("divx")))));
    connect(for_, &QComboBox::activated, this, [this] {
        choiceMade_ = true;
        ChoiceChanged();
    });
    connect(used_, &QLineEdit::textChanged, this, [this] { ChoiceChanged(); });
    connect(descr_, &QLineEdit::textChanged, this, [this] { ChoiceChanged(); });
    connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
    connect(undo_, &QPushButton::clicked, this, [this] { Undo(); });
    connect(close_, &QPushButton::clicked, this, [this] { reject(); });
    ChoiceChanged();
}

std::string ManyFilesWindow::JournalPath() const { return journal_ ? journal_->Path() : std::string(); }

void ManyFilesWindow::ChoiceChanged()
{
    const std::string name = for_->currentData().toString().toStdString();
    const bool codes = name.empty();
    used_->setEnabled(codes && !busy_);
    descr_->setEnabled(codes && !busy_);
    if (const velmora::Player* player = velmora::PlayerNamed(name)) {
        model_.SetPlanner([player](const velmora::HeaderCodes& c) { return player->Plan(c, c.Stream); },
                          [player](const std::vector<std::string>& package, const velmora::HeaderCodes& c) {
                              return PlanPackage(package, *player, c);
                          });
    } else {
        const auto used = used_->text().isEmpty() ? std::nullopt : velmora::TextToCode(used_->text().toStdString());
        const auto descr = descr_->text().isEmpty() ? std::nullopt : velmora::TextToCode(descr_->text().toStdString());
        model_.SetPlanner([used, descr](const velmora::HeaderCodes& c) { return PlanCodes(c, used, descr); });
    }
    UpdateButtons();
}

void ManyFilesWindow::Listed(std::vector<ListedFile> files)
{
    setWindowTitle(files.size() == 1 ? tr("Velmora – 1 file") : tr("Velmora – %1 files").arg(files.size()));
    for (std::size_t i = 0; i < files.size(); ++i) {
        rowOf_.emplace(files[i].Path, i);
        for (const std::string& member : files[i].Members) // an undone file of a package shows on its row
            rowOf_.emplace(member, i);
    }
    model_.AddFiles(files);
    progress_->setRange(0, std::max(1, int(files.size())));
    progress_->setValue(files.empty() ? 1 : 0);
    status_->setText(files.empty() ? tr("No video files were found.") : tr("Reading the files…"));
    reading_ = !files.empty();
    UpdateButtons();
}

void ManyFilesWindow::Read(std::size_t first, std::vector<velmora::Result<velmora::HeaderCodes>> read)
{
    bool mp4 = false;
    for (std::size_t i = 0; i < read.size(); ++i) {
        mp4 = mp4 || (read[i] && read[i]->Format == velmora::HeaderFormat::Mp4);
        model_.SetRead(first + i, std::move(read[i]));
    }
    // Apple devices are what a folder with MP4 files in it is most likely for.
    if (mp4 && !choiceMade_) {
        choiceMade_ = true;
        for_->setCurrentIndex(for_->findData(QStringLiteral("apple")));
        ChoiceChanged();
    }
    progress_->setValue(int(model_.CountRead()));
    reading_ = model_.CountRead() < model_.Count();
    UpdateButtons();
    if (!reading_)
        status_->setText(model_.Count() == 1 ? tr("1 file read.") : tr("%1 files read.").arg(model_.Count()));
}

void ManyFilesWindow::SetBusy(bool busy)
{
    busy_ = busy;
    for_->setEnabled(!busy);
    ChoiceChanged();
}

// Apply once every file is read and while a row is planned for a change;
// Undo once an Apply wrote.
void ManyFilesWindow::UpdateButtons()
{
    bool change = false;
    for (std::size_t i = 0; i < model_.Count() && !change; ++i)
        change = model_.Row(i).Plan.Result == velmora::Outcome::Change;
    apply_->setEnabled(!busy_ && !reading_ && change);
    undo_->setEnabled(!busy_ && journal_);
}

void ManyFilesWindow::Step() { progress_->setValue(progress_->value() + 1); }

void ManyFilesWindow::Apply()
{
    if (busy_ || work_.Running())
        return;
    std::vector<PlannedChange> changes;
    const velmora::Player* player = velmora::PlayerNamed(for_->currentData().toString().toStdString());
    for (std::size_t i = 0; i < model_.Count(); ++i) {
        const ManyFilesRow& row = model_.Row(i);
        if (row.Codes && row.Plan.Result == velmora::Outcome::Change)
            changes.push_back(
                {i, row.Path, row.Plan.Codes, row.Plan.Force, row.Top, row.Codes->Identity, row.Package, player});
    }
    if (changes.empty()) {
        ShowMessage(S(tr("No file is planned for a change: nothing was written.")));
        return;
    }
    auto place = velmora::NewJournalPath(velmora::JournalFolder(Environment("XDG_STATE_HOME"), Environment("HOME")));
    if (!place) {
        ShowErrorMessage(SentenceText::Of(velmora::Say(velmora::SentenceId::JournalRefused, {place.Error().Reason})) +
                         "\n\n" + SentenceText::Of(velmora::Say(velmora::SentenceId::Unchanged)));
        return;
    }
    journal_ = std::make_unique<velmora::Journal>(*place, "velmora (window for many files)");
    planned_ = changes.size();
    changed_ = failed_ = same_ = 0;
    SetBusy(true);
    progress_->setRange(0, int(changes.size()));
    progress_->setValue(0);
    status_->setText(tr("Applying…"));
    velmora::Journal& journal = *journal_;
    work_.Start([this, changes = std::move(changes), &journal](const std::atomic<bool>& stop) {
        ApplyChanges(this, changes, journal, stop,
                     [this](std::size_t row, velmora::Result<velmora::PatchOutcome> outcome) { Landed(row, outcome); });
        BackgroundWork::Post(this, [this] { Finished(tr("Apply")); });
    });
}

void ManyFilesWindow::Landed(std::size_t row, const velmora::Result<velmora::PatchOutcome>& outcome)
{
    Step();
    if (!outcome) {
        ++failed_;
        model_.SetResult(row, FailedText(outcome.Error()));
        return;
    }
    const velmora::HeaderCodes& before = outcome->Before;
    const velmora::HeaderCodes& after = outcome->After;
    if (outcome->Action == velmora::PatchAction::Changed) {
        ++changed_;
        // Counts after a colon: no plural to get wrong in any language.
        QString text = tr("changed %1 → %2").arg(CodeText(before.Used), CodeText(after.Used));
        if (before.Descr != after.Descr)
            text += ", " + tr("descr %1 → %2").arg(CodeText(before.Descr), CodeText(after.Descr));
        model_.SetResult(row, text);
    } else {
        ++same_;
        model_.SetResult(row, tr("unchanged"));
    }
    velmora::HeaderCodes now = after;
    now.Stream = model_.Row(row).Codes ? model_.Row(row).Codes->Stream : after.Stream;
    model_.SetRead(row, now);
    UpdateButtons();
}

void ManyFilesWindow::Undo()
{
    if (busy_ || work_.Running() || !journal_)
        return;
    auto contents = velmora::ReadJournal(journal_->Path());
    if (!contents) {
        ShowErrorMessage(SentenceText::Of(contents.Error()));
        return;
    }
    planned_ = contents->Entries.size();
    changed_ = failed_ = same_ = 0;
    undoing_ = true;
    SetBusy(true);
    progress_->setRange(0, int(planned_));
    progress_->setValue(0);
    status_->setText(tr("Putting the files back…"));
    work_.Start([this, entries = std::move(contents->Entries)](const std::atomic<bool>& stop) {
        UndoChanges(this, entries, stop,
                    [this](const velmora::JournalEntry& entry, velmora::Result<UndoAction> result,
                           velmora::Result<velmora::HeaderCodes> now) { Undone(entry, result, std::move(now)); });
        BackgroundWork::Post(this, [this] { Finished(tr("Undo")); });
    });
}

void ManyFilesWindow::Undone(const velmora::JournalEntry& entry, const velmora::Result<UndoAction>& result,
                             velmora::Result<velmora::HeaderCodes> now)
{
    Step();
    const auto at = rowOf_.find(entry.Path);
    if (!result)
        ++failed_;
    else if (*result == UndoAction::Restored)
        ++changed_;
    else
        ++same_;
    if (at == rowOf_.end())
        return;
    model_.SetResult(at->second, !result                           ? FailedText(result.Error())
                                 : *result == UndoAction::Restored ? tr("put back")
                                                                   : tr("unchanged (it holds the old bytes)"));
    if (now)
        model_.SetRead(at->second, std::move(now));
}

void ManyFilesWindow::Finished(const QString& what)
{
    const std::size_t notBegun = planned_ - changed_ - failed_ - same_;
    // An Undo that put every file back leaves nothing more to undo.
    if (undoing_ && failed_ == 0 && notBegun == 0)
        journal_.reset();
    undoing_ = false;
    SetBusy(false);
    status_->setText(QString());
    if (closeWhenDone_) {
        QDialog::reject();
        return;
    }
    ReadRowsAgain();
    // Counts after a colon: no plural to get wrong in any language.
    QString text = tr("%1: %2 of %3 changed.").arg(what).arg(changed_).arg(planned_);
    if (same_)
        text += "\n" + tr("As they should be already: %1.").arg(same_);
    if (failed_)
        text += "\n" + tr("Failed: %1 (see the Result column).").arg(failed_);
    if (notBegun)
        text += "\n" + tr("Not begun, and unchanged: %1.").arg(notBegun);
    (failed_ ? ShowErrorMessage : ShowMessage)(S(text));
}

// Every row as its files are now: a package's files, and any file another
// program changed meanwhile.
void ManyFilesWindow::ReadRowsAgain()
{
    std::vector<ListedFile> rows;
    for (std::size_t i = 0; i < model_.Count(); ++i)
        rows.push_back({model_.Row(i).Path, model_.Row(i).Shown, model_.Row(i).Top, model_.Row(i).Package});
    work_.Start([this, rows = std::move(rows)](const std::atomic<bool>& stop) {
        ReadAgain(this, rows, stop, [this](std::size_t first, std::vector<velmora::Result<velmora::HeaderCodes>> read) {
            Read(first, std::move(read));
        });
    });
}

// Closing during Apply or Undo finishes the files in hand and leaves the
// rest untouched; the window closes once they are done.
void ManyFilesWindow::reject()
{
    if (busy_) {
        closeWhenDone_ = true;
        work_.AskToStop();
        status_->setText(tr("Finishing the files in hand; the rest stay as they are…"));
        return;
    }
    work_.Finish();
    QDialog::reject();
}

void OpenManyFilesWindow(const std::vector<std::string>& arguments, const std::optional<std::string>& player)
{
    auto* window = new ManyFilesWindow(arguments, player);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}
