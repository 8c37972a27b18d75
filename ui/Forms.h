#pragma once
// The small form-and-control layer the window is written against, over Qt 6
// Widgets. Each class offers only what the window uses.

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QApplication;
class QMimeData;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm;

class TControl {
public:
    bool Enabled() const;
    void SetEnabled(bool enabled);
    // The name a screen reader says for the control.
    void SetAccessibleName(const QString& name);
    // The text shown while the pointer rests on the control.
    void SetToolTip(const QString& text);
    QWidget* Widget() const { return widget_; }

protected:
    TControl(QWidget* widget, int left, int top, int width, int height);
    QWidget* widget_;
};

class TLabel : public TControl {
public:
    TLabel(TForm* owner, int left, int top, int width, int height, const QString& caption);
    // The control the label names, for keyboard focus and screen readers.
    void SetFocusControl(const TControl& control);
};

class TEdit : public TControl {
public:
    TEdit(TForm* owner, int left, int top, int width, int height);
    QString Text() const;
    void SetText(const QString& text);
    void SetReadOnly(bool readOnly);

private:
    QLineEdit* edit_;
};

class TButton : public TControl {
public:
    TButton(TForm* owner, int left, int top, int width, int height, const QString& caption);
    std::function<void()> OnClick;
    void Click(); // what a press does; for tests
};

// An editable drop-down list.
class TComboBox : public TControl {
public:
    TComboBox(TForm* owner, int left, int top, int width, int height);
    QString Text() const;
    void SetText(const QString& text);
    void SetItems(const QStringList& items);
    void SetMaxLength(int length);

private:
    QComboBox* box_;
};

enum class TCloseAction { None, Free };

// What was dropped on a form: the local files, as the file system's bytes,
// and how many dropped items were something else (text, a web address).
struct TDroppedFiles {
    std::vector<std::string> Files;
    int Others = 0;
};
TDroppedFiles DroppedFiles(const QMimeData& data);

// A fixed-size main window with only a close box.
class TForm : public QWidget {
public:
    TForm(const QString& caption, int clientWidth, int clientHeight);
    std::function<void()> OnCreate;
    std::function<void(TCloseAction&)> OnClose;
    // Anything dropped anywhere on the form; no control takes a drop itself.
    // Runs once the drop has ended, so that it may show a modal box.
    std::function<void(const TDroppedFiles&)> OnDropFiles;
    void SetFocusedControl(const TControl& control);
    void CentreOnScreen();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class TApplication {
public:
    // Qt is given the program name alone: the arguments are Velmora's. With
    // no display to show the window on, says so in one line and ends the
    // program with status 1.
    TApplication(int& argc, char** argv);
    ~TApplication();
    // The program file's name without folder, cut before its first ".", with
    // all letters but the first in small letters.
    QString Title() const { return title_; }
    // Creates the main form and runs its OnCreate.
    template <class T> void CreateForm(T*& form)
    {
        auto owned = std::make_unique<T>();
        form = owned.get();
        mainForm_ = std::move(owned);
        if (mainForm_->OnCreate)
            mainForm_->OnCreate();
    }
    int Run();
    void Terminate();

private:
    int qtArgc_ = 1;
    char* qtArgv_[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<TForm> mainForm_;
    QString title_;
};

extern TApplication* Application;

QString ApplicationTitleFor(const QString& programPath);

// Modal boxes with one OK button, captioned with the application's title.
void ShowMessage(const QString& text);
void ShowErrorMessage(const QString& text);
// A question with "Yes" and "No", "No" the default: true for "Yes".
bool AskYesNo(const QString& text);
