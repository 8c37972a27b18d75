#include "Forms.h"

#include "FileNames.h"
#include "Translations.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStringListModel>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

TApplication* Application = nullptr;

TControl::TControl(QWidget* widget, int left, int top, int width, int height) : widget_(widget)
{
    widget_->setGeometry(left, top, width, height);
}

bool TControl::Enabled() const { return widget_->isEnabled(); }

void TControl::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }

void TControl::SetAccessibleName(const QString& name) { widget_->setAccessibleName(name); }

TLabel::TLabel(TForm* owner, int left, int top, int width, int height, const QString& caption)
    : TControl(new QLabel(caption, owner), left, top, width, height)
{
}

void TControl::SetToolTip(const QString& text) { widget_->setToolTip(text); }

void TLabel::SetFocusControl(const TControl& control) { static_cast<QLabel*>(widget_)->setBuddy(control.Widget()); }

TEdit::TEdit(TForm* owner, int left, int top, int width, int height)
    : TControl(new QLineEdit(owner), left, top, width, height), edit_(static_cast<QLineEdit*>(widget_))
{
    edit_->setAcceptDrops(false); // a drop goes to the form, which opens a dropped file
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
    // What is typed is what is written. Qt's own completer fills in "DX5" to
    // "DX50", and when the box loses the focus a combo box swaps its text for
    // an item that matches it without regard to case ("xvid" for "XVID")
    // unless its completer is case-sensitive. This completer offers nothing
    // and is case-sensitive; the list still gives its items as they are.
    auto* completer = new QCompleter(new QStringListModel(box_), box_);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    box_->setCompleter(completer);
    box_->lineEdit()->setAcceptDrops(false);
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
    setAcceptDrops(true);
    // A main window ends the program when it closes.
    setAttribute(Qt::WA_QuitOnClose, true);
}

TDroppedFiles DroppedFiles(const QMimeData& data)
{
    TDroppedFiles dropped;
    for (const QUrl& url : data.urls()) {
        if (auto path = LocalFilePath(url))
            dropped.Files.push_back(std::move(*path));
        else
            ++dropped.Others;
    }
    if (dropped.Files.empty() && dropped.Others == 0)
        dropped.Others = 1; // text, or anything else that names no file
    return dropped;
}

void TForm::dragEnterEvent(QDragEnterEvent* event)
{
    // Every drop is taken, so that one the window cannot use gets a message.
    event->acceptProposedAction();
}

void TForm::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    if (OnDropFiles)
        QTimer::singleShot(0, this, [this, dropped = DroppedFiles(*event->mimeData())] { OnDropFiles(dropped); });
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

namespace {

QStringList startMessages;
QString startProgram;

// While the application starts: a fatal message (no display, no platform
// plugin) ends the program with one line instead of an abort and its core
// dump; the warnings before it are kept, and shown only if the start succeeds.
void StartMessage(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg) {
        startMessages << message;
        return;
    }
    const QString cause = startMessages.isEmpty() ? message.section('\n', 0, 0) : startMessages.constFirst();
    const QString line = Translated("TApplication", QT_TRANSLATE_NOOP("TApplication", "%1: no display to show "
                                                                                      "the window on (%2)."))
                             .arg(startProgram, cause);
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::_Exit(1);
}

// The images built into the program, the same that the package installs into
// the hicolor theme: asking the icon theme for them costs a search of its
// folders at every start. Read as PNG with no guessing of the format, which
// would probe, and so load, every image plugin on the system.
QIcon VelmoraIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QImageReader reader(QString(":/icons/%1x%1/org.velmora.Velmora.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : qtArgv_{argc > 0 ? argv[0] : nullptr, nullptr},
      title_(ApplicationTitleFor(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString()))
{
    startProgram = QFileInfo(QString::fromLocal8Bit(qtArgv_[0] ? qtArgv_[0] : "velmora")).fileName();
    const QtMessageHandler previous = qInstallMessageHandler(StartMessage);
    app_ = std::make_unique<QApplication>(qtArgc_, qtArgv_);
    qInstallMessageHandler(previous);
    for (const QString& message : std::exchange(startMessages, {}))
        qWarning("%s", qPrintable(message));
    Application = this;
    QApplication::setApplicationDisplayName(QString());
    // The name Qt gives the window's X11 class, and the desktop entry's name,
    // which Wayland takes as the app id: the desktop finds the icon and the
    // entry by them.
    QApplication::setApplicationName("velmora");
    QApplication::setApplicationVersion(VELMORA_VERSION);
    QGuiApplication::setDesktopFileName("org.velmora.Velmora");
    QApplication::setWindowIcon(VelmoraIcon());
    InstallTranslations();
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
    // The text holds file names, which may look like markup: never render it.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void ShowMessage(const QString& text) { ShowBox(QMessageBox::NoIcon, text); }

void ShowErrorMessage(const QString& text) { ShowBox(QMessageBox::Critical, text); }

bool AskYesNo(const QString& text)
{
    QMessageBox box(QMessageBox::Question, Application ? Application->Title() : QString(), text,
                    QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}
