// The form layer's Qt face.

#include "Forms.h"

#include "FileNames.h"
#include "QtFace.h"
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
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStringListModel>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

TApplication* Application = nullptr;

class TForm::TWindow : public QWidget {
public:
    TWindow(TForm& form, const QString& caption, int clientWidth, int clientHeight)
        : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
          form_(form)
    {
        setWindowTitle(caption);
        setFixedSize(clientWidth, clientHeight);
        setAcceptDrops(true);
        // A main window ends the program when it closes.
        setAttribute(Qt::WA_QuitOnClose, true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, colours.color(QPalette::Button));
        setPalette(colours);
        setAutoFillBackground(true);
    }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    TForm& form_;
};

namespace {

QWidget* Parent(TForm* owner) { return owner->Widget(); }

} // namespace

TControl::TControl(TForm* owner, QWidget* widget, int left, int top, int width, int height)
    : owner_(owner), widget_(widget)
{
    widget_->setGeometry(left, top, width, height);
}

bool TControl::Enabled() const { return widget_->isEnabled(); }

void TControl::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }

void TControl::SetAccessibleName(const std::string& name) { widget_->setAccessibleName(Q(name)); }

TLabel::TLabel(TForm* owner, int left, int top, int width, int height, const std::string& caption)
    : TControl(owner, new QLabel(Q(caption), Parent(owner)), left, top, width, height)
{
}

void TControl::SetToolTip(const std::string& text) { widget_->setToolTip(Q(text)); }

void TLabel::SetFocusControl(const TControl& control) { static_cast<QLabel*>(widget_)->setBuddy(control.Widget()); }

TEdit::TEdit(TForm* owner, int left, int top, int width, int height)
    : TControl(owner, new QLineEdit(Parent(owner)), left, top, width, height)
{
    widget_->setAcceptDrops(false); // a drop goes to the form, which opens a dropped file
}

std::string TEdit::Text() const { return S(static_cast<QLineEdit*>(widget_)->text()); }

void TEdit::SetText(const std::string& text)
{
    auto* edit = static_cast<QLineEdit*>(widget_);
    edit->setText(Q(text));
    edit->setCursorPosition(0);
}

void TEdit::SetReadOnly(bool readOnly) { static_cast<QLineEdit*>(widget_)->setReadOnly(readOnly); }

TButton::TButton(TForm* owner, int left, int top, int width, int height, const std::string& caption)
    : TControl(owner, new QPushButton(Q(caption), Parent(owner)), left, top, width, height)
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
    : TControl(owner, new QComboBox(Parent(owner)), left, top, width, height)
{
    auto* box = static_cast<QComboBox*>(widget_);
    box->setEditable(true);
    // Typed codes are not added to the list of suggestions.
    box->setInsertPolicy(QComboBox::NoInsert);
    // What is typed is what is written. Qt's own completer fills in "DX5" to
    // "DX50", and when the box loses the focus a combo box swaps its text for
    // an item that matches it without regard to case ("xvid" for "XVID")
    // unless its completer is case-sensitive. This completer offers nothing
    // and is case-sensitive; the list still gives its items as they are.
    auto* completer = new QCompleter(new QStringListModel(box), box);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    box->setCompleter(completer);
    box->lineEdit()->setAcceptDrops(false);
}

std::string TComboBox::Text() const { return S(static_cast<QComboBox*>(widget_)->currentText()); }

void TComboBox::SetText(const std::string& text) { static_cast<QComboBox*>(widget_)->setEditText(Q(text)); }

void TComboBox::SetItems(const std::vector<std::string>& items)
{
    auto* box = static_cast<QComboBox*>(widget_);
    box->clear();
    for (const std::string& item : items)
        box->addItem(Q(item));
    box->setEditText(QString());
}

void TComboBox::SetMaxLength(int length) { static_cast<QComboBox*>(widget_)->lineEdit()->setMaxLength(length); }

TForm::TForm(const std::string& caption, int clientWidth, int clientHeight)
    : window_(std::make_unique<TWindow>(*this, Q(caption), clientWidth, clientHeight))
{
}

TForm::~TForm() = default;

QWidget* TForm::Widget() const { return window_.get(); }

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

void TForm::TWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Every drop is taken, so that one the window cannot use gets a message.
    event->acceptProposedAction();
}

void TForm::TWindow::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    if (form_.OnDropFiles)
        form_.Later([this, dropped = DroppedFiles(*event->mimeData())] { form_.OnDropFiles(dropped); });
}

void TForm::TWindow::closeEvent(QCloseEvent* event)
{
    TCloseAction action = TCloseAction::Free;
    if (form_.OnClose)
        form_.OnClose(action);
    if (action == TCloseAction::None)
        event->ignore();
    else
        event->accept();
}

void TForm::SetFocusedControl(const TControl& control) { control.Widget()->setFocus(Qt::OtherFocusReason); }

void TForm::SetTabOrder(std::initializer_list<const TControl*> controls)
{
    const TControl* previous = nullptr;
    for (const TControl* control : controls) {
        if (previous)
            QWidget::setTabOrder(previous->Widget(), control->Widget());
        previous = control;
    }
}

void TForm::SetFont(const TFont& font)
{
    QFont qtFont;
    QStringList families;
    for (const std::string& family : font.Families)
        families << Q(family);
    qtFont.setFamilies(families);
    qtFont.setPixelSize(font.PixelSize);
    qtFont.setStyleHint(QFont::SansSerif);
    window_->setFont(qtFont);
}

void TForm::CentreOnScreen()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window_->move(screen->availableGeometry().center() - window_->rect().center());
}

void TForm::Show() { window_->show(); }

void TForm::Later(std::function<void()> call) { QTimer::singleShot(0, window_.get(), std::move(call)); }

std::string ApplicationTitleFor(const std::string& programPath)
{
    QString name = QFileInfo(Q(programPath)).fileName();
    name = name.left(name.indexOf('.') < 0 ? name.size() : name.indexOf('.'));
    return S(name.left(1) + name.mid(1).toLower());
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
    const QString line = Q(Translated("TApplication", QT_TRANSLATE_NOOP("TApplication", "%1: no display to show "
                                                                                        "the window on (%2).")))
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

struct TApplication::TState {
    int qtArgc = 1;
    char* qtArgv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> app;
};

TApplication::TApplication(int& argc, char** argv)
    : state_(std::make_unique<TState>()), title_(ApplicationTitleFor(argc > 0 ? argv[0] : std::string()))
{
    state_->qtArgv[0] = argc > 0 ? argv[0] : nullptr;
    startProgram = QFileInfo(QString::fromLocal8Bit(state_->qtArgv[0] ? state_->qtArgv[0] : "velmora")).fileName();
    const QtMessageHandler previous = qInstallMessageHandler(StartMessage);
    state_->app = std::make_unique<QApplication>(state_->qtArgc, state_->qtArgv);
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

TApplication::~TApplication() { Release(); }

int TApplication::Loop() { return QApplication::exec(); }

void TApplication::Terminate() { QApplication::quit(); }

namespace {

QString BoxTitle() { return Application ? Q(Application->Title()) : QString(); }

void ShowBox(QMessageBox::Icon icon, const std::string& text)
{
    QMessageBox box(icon, BoxTitle(), Q(text), QMessageBox::Ok);
    // The text holds file names, which may look like markup: never render it.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void ShowMessage(const std::string& text) { ShowBox(QMessageBox::NoIcon, text); }

void ShowErrorMessage(const std::string& text) { ShowBox(QMessageBox::Critical, text); }

bool AskYesNo(const std::string& text)
{
    QMessageBox box(QMessageBox::Question, BoxTitle(), Q(text), QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}
