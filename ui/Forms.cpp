#include "Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

TApplication* Application = nullptr;

TControl::TControl(QWidget* widget, int left, int top, int width, int height) : widget_(widget)
{
    widget_->setGeometry(left, top, width, height);
}

bool TControl::Enabled() const { return widget_->isEnabled(); }

void TControl::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }

TLabel::TLabel(TForm* owner, int left, int top, int width, int height, const QString& caption)
    : TControl(new QLabel(caption, owner), left, top, width, height)
{
}

TEdit::TEdit(TForm* owner, int left, int top, int width, int height)
    : TControl(new QLineEdit(owner), left, top, width, height), edit_(static_cast<QLineEdit*>(widget_))
{
}

QString TEdit::Text() const { return edit_->text(); }

void TEdit::SetText(const QString& text)
{
    edit_->setText(text);
    edit_->setCursorPosition(0);
}

void TEdit::SetReadOnly(bool readOnly) { edit_->setReadOnly(readOnly); }

TButton::TButton(TForm* owner, int left, int top, int width, int height, const QString& caption)
    : TControl(new QPushButton(caption, owner), left, top, width, height)
{
    auto* button = static_cast<QPushButton*>(widget_);
    // No default button: Enter presses nothing.
    button->setAutoDefault(false);
    button->setDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [this] { Click(); });
}

void TButton::Click()
{
    if (OnClick && widget_->isEnabled())
        OnClick();
}

TComboBox::TComboBox(TForm* owner, int left, int top, int width, int height)
    : TControl(new QComboBox(owner), left, top, width, height), box_(static_cast<QComboBox*>(widget_))
{
    box_->setEditable(true);
    // Typed codes are not added to the list of suggestions.
    box_->setInsertPolicy(QComboBox::NoInsert);
}

QString TComboBox::Text() const { return box_->currentText(); }

void TComboBox::SetText(const QString& text) { box_->setEditText(text); }

void TComboBox::SetItems(const QStringList& items)
{
    box_->clear();
    box_->addItems(items);
    box_->setEditText(QString());
}

void TComboBox::SetMaxLength(int length) { box_->lineEdit()->setMaxLength(length); }

TForm::TForm(const QString& caption, int clientWidth, int clientHeight)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(caption);
    setFixedSize(clientWidth, clientHeight);
    // A main window ends the program when it closes.
    setAttribute(Qt::WA_QuitOnClose, true);
}

void TForm::SetFocusedControl(const TControl& control) { control.Widget()->setFocus(Qt::OtherFocusReason); }

void TForm::CentreOnScreen()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm::closeEvent(QCloseEvent* event)
{
    TCloseAction action = TCloseAction::Free;
    if (OnClose)
        OnClose(action);
    if (action == TCloseAction::None)
        event->ignore();
    else
        event->accept();
}

QString ApplicationTitleFor(const QString& programPath)
{
    QString name = QFileInfo(programPath).fileName();
    name = name.left(name.indexOf('.') < 0 ? name.size() : name.indexOf('.'));
    return name.left(1) + name.mid(1).toLower();
}

TApplication::TApplication(int& argc, char** argv)
    : app_(std::make_unique<QApplication>(argc, argv)),
      title_(ApplicationTitleFor(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString()))
{
    Application = this;
    QApplication::setApplicationDisplayName(QString());
}

TApplication::~TApplication()
{
    mainForm_.reset();
    if (Application == this)
        Application = nullptr;
}

int TApplication::Run()
{
    if (mainForm_) {
        mainForm_->CentreOnScreen();
        mainForm_->show();
    }
    return QApplication::exec();
}

void TApplication::Terminate() { QApplication::quit(); }

namespace {

void ShowBox(QMessageBox::Icon icon, const QString& text)
{
    QMessageBox box(icon, Application ? Application->Title() : QString(), text, QMessageBox::Ok);
    box.exec();
}

} // namespace

void ShowMessage(const QString& text) { ShowBox(QMessageBox::NoIcon, text); }

void ShowErrorMessage(const QString& text) { ShowBox(QMessageBox::Critical, text); }
