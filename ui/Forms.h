#pragma once
// The small form-and-control layer the window is written against. The
// interface is the same for both faces: Qt 6 Widgets on Linux, Win32 on
// Windows. Texts are UTF-8. Each class offers only what the window uses.

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// The face's own handle of a control, for the face and the tests alone.
#ifdef _WIN32
struct HWND__;
using TNativeWidget = HWND__*;
#else
class QWidget;
using TNativeWidget = QWidget*;
#endif

class TForm;

class TControl {
public:
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;
    bool Enabled() const;
    void SetEnabled(bool enabled);
    // The name a screen reader says for the control.
    void SetAccessibleName(const std::string& name);
    // The text shown while the pointer rests on the control.
    void SetToolTip(const std::string& text);
    TNativeWidget Widget() const { return widget_; }

protected:
    TControl(TForm* owner, TNativeWidget widget, int left, int top, int width, int height);
    ~TControl() = default;
    TForm* owner_;
    TNativeWidget widget_;
};

class TLabel : public TControl {
public:
    TLabel(TForm* owner, int left, int top, int width, int height, const std::string& caption);
    // The control the label names, for keyboard focus and screen readers.
    void SetFocusControl(const TControl& control);
};

class TEdit : public TControl {
public:
    TEdit(TForm* owner, int left, int top, int width, int height);
    std::string Text() const;
    void SetText(const std::string& text);
    void SetReadOnly(bool readOnly);
};

class TButton : public TControl {
public:
    TButton(TForm* owner, int left, int top, int width, int height, const std::string& caption);
    std::function<void()> OnClick;
    void Click(); // what a press does; for tests
};

// An editable drop-down list.
class TComboBox : public TControl {
public:
    TComboBox(TForm* owner, int left, int top, int width, int height);
    std::string Text() const;
    void SetText(const std::string& text);
    void SetItems(const std::vector<std::string>& items);
    void SetMaxLength(int length);
};

enum class TCloseAction { None, Free };

// What was dropped on a form: the local files, as the file system's bytes,
// and how many dropped items were something else (text, a web address).
struct TDroppedFiles {
    std::vector<std::string> Files;
    int Others = 0;
};

// The form's font: the first of `Families` the system has, `PixelSize` high
// at 96 dots per inch.
struct TFont {
    std::vector<std::string> Families;
    int PixelSize = 11;
};

// A fixed-size main window with only a close box, in the colour of buttons.
class TForm {
public:
    TForm(const std::string& caption, int clientWidth, int clientHeight);
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;
    std::function<void()> OnCreate;
    std::function<void(TCloseAction&)> OnClose;
    // Anything dropped anywhere on the form; no control takes a drop itself.
    // Runs once the drop has ended, so that it may show a modal box.
    std::function<void(const TDroppedFiles&)> OnDropFiles;
    void SetFocusedControl(const TControl& control);
    // The order in which Tab visits the controls.
    void SetTabOrder(std::initializer_list<const TControl*> controls);
    void SetFont(const TFont& font);
    void CentreOnScreen();
    void Show();
    // Runs `call` from the event loop, once what runs now has returned.
    void Later(std::function<void()> call);
    TNativeWidget Widget() const;

    class TWindow; // the face's window
    TWindow& Window() const { return *window_; }

private:
    std::unique_ptr<TWindow> window_;
};

class TApplication {
public:
    // The toolkit is given the program name alone: the arguments are
    // Velmora's. With no display to show the window on, says so in one line
    // and ends the program with status 1.
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;
    // The program file's name without folder, cut before its first ".", with
    // all letters but the first in small letters.
    std::string Title() const { return title_; }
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

    struct TState; // the face's

private:
    int Loop();     // the face's event loop, until the program is to end
    void Release(); // the forms, before the face's state
    std::unique_ptr<TState> state_;
    std::unique_ptr<TForm> mainForm_;
    std::string title_;
};

extern TApplication* Application;

std::string ApplicationTitleFor(const std::string& programPath);

// Modal boxes with one OK button, captioned with the application's title.
void ShowMessage(const std::string& text);
void ShowErrorMessage(const std::string& text);
// A question with "Yes" and "No", "No" the default: true for "Yes".
bool AskYesNo(const std::string& text);

// "%1", "%2", ... in `pattern` replaced by `args` in one pass, so that an
// argument holding "%2" stays as it is.
std::string Fill(const std::string& pattern, std::initializer_list<std::string> args);
std::string Joined(const std::vector<std::string>& parts, const std::string& separator);
