/*
 * Draws the many-files window with Qt widgets and passes the user's input to the logic. The logic
 * reports back through the face's Show methods, while the rows reach the table through the model,
 * which listens to them directly. Work done elsewhere comes back as calls queued on this window's
 * event loop. Closing goes through reject, which asks the logic first and may have to wait for
 * CloseNow.
 */
#include "ManyFilesWindow.h"

#include "ManyFiles.h"
#include "QtFace.h"
#include "SentenceText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// The model refers to rows that live inside the logic, so logic_ must be declared before model_:
// members are initialized in the order of declaration and destroyed in reverse.
ManyFilesWindow::ManyFilesWindow(std::vector<std::string> arguments, const std::optional<std::string>& player)
    : logic_(
          *this,
          [this](std::function<void()> call) {
              // Queued, so the call runs from the event loop of this window's thread, whichever
              // thread posts it. Qt drops calls still queued when the window is destroyed.
              QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
          },
          player),
      model_(logic_.Rows())
{
    // Before Start, because the logic's reports go straight to these widgets.
    BuildControls();
    logic_.Start(std::move(arguments));
}

// Runs before the members and child widgets are destroyed, so the work has stopped while all it
// may report to still exists.
ManyFilesWindow::~ManyFilesWindow() { logic_.Finish(); }

void ManyFilesWindow::BuildControls()
{
    resize(900, 420);
    auto* forLabel = new QLabel(Q(ManyFilesLogic::tr("&For:")), this);
    for_ = new QComboBox(this);
    // The title is shown and the player's name is kept as the item's data. Choices are found and
    // passed on by that name, whatever the language of the titles.
    for (const velmora::Player& player : velmora::Players())
        for_->addItem(Q(SentenceText::Of(velmora::Say(player.Title))), QString::fromUtf8(player.Name.data()));
    for_->addItem(Q(ManyFilesLogic::tr("Code:")), QString());
    forLabel->setBuddy(for_);
    auto* usedLabel = new QLabel(Q(ManyFilesLogic::tr("u&sed")), this);
    used_ = new QLineEdit(this);
    auto* descrLabel = new QLabel(Q(ManyFilesLogic::tr("&descr")), this);
    descr_ = new QLineEdit(this);
    for (auto [label, edit, name] : {std::tuple{usedLabel, used_, Q(ManyFilesLogic::tr("FourCC used"))},
                                     {descrLabel, descr_, Q(ManyFilesLogic::tr("FourCC descr"))}}) {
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
    table_->setAccessibleName(Q(ManyFilesLogic::tr("Files")));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    // Result, the last column, takes the remaining width, which is why it has none set below.
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    for (auto [column, width] : {std::pair{ManyFilesModel::File, 220},
                                 {ManyFilesModel::Container, 80},
                                 {ManyFilesModel::Code, 90},
                                 {ManyFilesModel::Stream, 150},
                                 {ManyFilesModel::Becomes, 170}})
        table_->setColumnWidth(column, width);

    progress_ = new QProgressBar(this);
    progress_->setAccessibleName(Q(ManyFilesLogic::tr("Progress")));
    status_ = new QLabel(this);
    status_->setObjectName("status");
    // Otherwise the label would guess the format, and a file name that looks like markup would be
    // drawn as such.
    status_->setTextFormat(Qt::PlainText);
    apply_ = new QPushButton(Q(ManyFilesLogic::tr("&Apply")), this);
    apply_->setDefault(true);
    apply_->setAccessibleName(Q(ManyFilesLogic::tr("Apply")));
    undo_ = new QPushButton(Q(ManyFilesLogic::tr("&Undo")), this);
    undo_->setAccessibleName(Q(ManyFilesLogic::tr("Undo")));
    close_ = new QPushButton(Q(ManyFilesLogic::tr("&Close")), this);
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

    // findData answers -1 for an unknown name, which would leave the box blank; the first player
    // is shown instead.
    for_->setCurrentIndex(std::max(0, for_->findData(Q(logic_.Choice()))));
    // activated comes only from the user's choice, not from setCurrentIndex, so ShowChoice does
    // not call Choose again.
    connect(for_, &QComboBox::activated, this, [this] { logic_.Choose(S(for_->currentData().toString())); });
    const auto typed = [this] { logic_.Type(S(used_->text()), S(descr_->text())); };
    connect(used_, &QLineEdit::textChanged, this, typed);
    connect(descr_, &QLineEdit::textChanged, this, typed);
    connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
    connect(undo_, &QPushButton::clicked, this, [this] { Undo(); });
    connect(close_, &QPushButton::clicked, this, [this] { reject(); });
}

void ManyFilesWindow::ShowTitle(const std::string& title) { setWindowTitle(Q(title)); }

void ManyFilesWindow::ShowProgress(std::size_t maximum, std::size_t value)
{
    // A maximum of 0 makes the range 0 to 0, which Qt draws as a busy bar.
    progress_->setRange(0, int(maximum));
    progress_->setValue(int(value));
}

void ManyFilesWindow::ShowStatus(const std::string& text) { status_->setText(Q(text)); }

void ManyFilesWindow::ShowControls(const ManyFilesControls& controls)
{
    for_->setEnabled(controls.Choice);
    used_->setEnabled(controls.Codes);
    descr_->setEnabled(controls.Codes);
    apply_->setEnabled(controls.Apply);
    undo_->setEnabled(controls.Undo);
}

void ManyFilesWindow::ShowChoice(const std::string& player) { for_->setCurrentIndex(for_->findData(Q(player))); }

// Calls the base directly: the override below would ask the logic once more whether it may close.
void ManyFilesWindow::CloseNow() { QDialog::reject(); }

void ManyFilesWindow::Tell(const std::string& text, bool error) { (error ? ShowErrorMessage : ShowMessage)(text); }

// Esc, the Close button and the title bar's close all arrive here. While Apply or Undo still has
// files in hand, nothing happens yet and the dialog stays open.
void ManyFilesWindow::reject()
{
    if (logic_.Close())
        QDialog::reject();
}

void OpenManyFilesWindow(const std::vector<std::string>& arguments, const std::optional<std::string>& player)
{
    auto* window = new ManyFilesWindow(arguments, player);
    // Nobody keeps the pointer: show returns at once, and Qt deletes the window when it closes.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}
