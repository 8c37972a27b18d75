// The form layer's Win32 face: the system's own controls, laid out in the
// form's pixels at 96 dots per inch and scaled by the screen's.

#include "Forms.h"

#include "Win32Face.h"

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <map>

TApplication* Application = nullptr;

namespace {

constexpr UINT kLater = WM_APP + 1; // lParam: a std::function<void()>* to run and delete
constexpr wchar_t kFormClass[] = L"VelmoraForm";

// Gives the vertical dots per inch of the whole screen, and falls back to 96, at which Scaled
// changes nothing, when there is no device context or no usable answer.
int ScreenDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

// Asks the system to list the fonts of this family. The callback gets the address of the local
// flag through its last parameter, sets it at the first match and returns 0 to end the listing
// early.
bool FontExists(const std::wstring& family)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    // The name must leave room for its closing zero in a field of LF_FACESIZE characters, so one
    // that fills the field counts as not found rather than being cut to another name.
    if (family.size() >= LF_FACESIZE)
        return false;
    family.copy(wanted.lfFaceName, family.size());
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
            *reinterpret_cast<bool*>(found) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

std::string WindowText(HWND window)
{
    // One character more than the reported length, because GetWindowTextW also writes a closing
    // zero. The resize afterwards trims the string to the characters really copied, which may be
    // fewer than announced.
    std::wstring text(std::size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return Utf8(text);
}

} // namespace

// The system window behind a TForm. It owns the form's window and font and frees both; the two
// maps only refer to controls by handle. Messages reach it through Procedure, which finds the
// object in the window's user data, and Handle then turns them into calls on the form and its
// buttons.
class TForm::TWindow {
public:
    TWindow(TForm& form, const std::string& caption, int clientWidth, int clientHeight);
    ~TWindow();
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    TForm& form;
    HWND handle = nullptr;
    HWND tips = nullptr;
    HFONT font = nullptr;
    int dpi = ScreenDpi();
    HWND focus = nullptr; // the control to give the focus to when the form is active
    // Filled by TButton's constructor and searched on WM_COMMAND. The pointers are not owned, so a
    // button must live as long as its window can still report clicks.
    std::map<HWND, TButton*> buttons;
    std::map<HWND, HWND> labels; // a control, and the label that names it

    // Turns form pixels into screen pixels, rounding to the nearest: at 120 dots per inch, 400
    // becomes 400 * 120 / 96 = 500.
    int Scaled(int pixels) const { return MulDiv(pixels, dpi, 96); }

private:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Dropped(HDROP drop);
};

TForm::TWindow::TWindow(TForm& owner, const std::string& caption, int clientWidth, int clientHeight) : form(owner)
{
    // A window class may be registered only once in a process, so the static's initialiser does it
    // for the first form and later forms reuse it.
    static const ATOM registered = [] {
        WNDCLASSEXW type{};
        type.cbSize = sizeof type;
        type.lpfnWndProc = Procedure;
        type.hInstance = GetModuleHandleW(nullptr);
        type.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // the arrow
        // Windows takes a system colour in place of a brush when it is given as the colour's index
        // plus one.
        type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        type.hIcon = LoadIconW(type.hInstance, MAKEINTRESOURCEW(1));
        type.lpszClassName = kFormClass;
        return RegisterClassExW(&type);
    }();
    (void)registered;
    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    const DWORD extended = WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES;
    // The caller's size is that of the client area. AdjustWindowRectEx grows the rectangle by
    // caption and borders, moving its left and top below zero, which is why the outer size is
    // taken as a difference.
    RECT frame{0, 0, Scaled(clientWidth), Scaled(clientHeight)};
    AdjustWindowRectEx(&frame, style, FALSE, extended);
    // The last argument travels in the creation data to Procedure, which needs it to connect the
    // window with this object while CreateWindowExW is still running.
    handle = CreateWindowExW(extended, kFormClass, Wide(caption).c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                             frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                             GetModuleHandleW(nullptr), this);
    tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0, 0,
                           handle, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, Scaled(400)); // several lines, each as long as it is
    SendMessageW(tips, TTM_SETDELAYTIME, TTDT_AUTOPOP, 30000);
}

TForm::TWindow::~TWindow()
{
    // The window goes before the font, because its child controls use the font until they are
    // destroyed with it.
    if (handle)
        DestroyWindow(handle);
    if (font)
        DeleteObject(font);
}

LRESULT CALLBACK TForm::TWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE carries the object passed at creation. The handle is stored here already, since
    // the messages that follow during creation use it before CreateWindowExW has returned. A
    // message that comes before this one finds no object and gets the system's default handling.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<TWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->handle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self ? self->Handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TForm::TWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            // A button reports its click to its parent, with its own handle in lParam. Handles not
            // in the map are ignored.
            const auto button = buttons.find(reinterpret_cast<HWND>(lParam));
            if (button != buttons.end())
                button->second->Click();
        }
        return 0;
    case WM_ACTIVATE:
        // As a dialog does: the focus leaves with the form and comes back with it.
        if (LOWORD(wParam) == WA_INACTIVE) {
            // While the form is being deactivated the focus is still on its control. Only a child
            // is remembered, so the form's own window or a foreign one does not replace the last
            // useful control.
            HWND now = GetFocus();
            if (now && IsChild(handle, now))
                focus = now;
        } else if (focus && IsWindowEnabled(focus)) {
            SetFocus(focus);
            // Skips the default handling, which would give the focus to the form's window itself
            // and take it from the control just chosen.
            return 0;
        }
        break;
    case WM_DROPFILES:
        Dropped(reinterpret_cast<HDROP>(wParam));
        return 0;
    case kLater: {
        // Takes over the function that Later allocated, so that it is deleted after the call, even
        // if the call throws.
        std::unique_ptr<std::function<void()>> call(reinterpret_cast<std::function<void()>*>(lParam));
        (*call)();
        return 0;
    }
    case WM_CLOSE: {
        // Without a handler, closing ends the program. A handler keeps the form open by setting
        // the action to None. The window is not destroyed here: that is left to the destructor,
        // after the message loop has ended.
        TCloseAction action = TCloseAction::Free;
        if (form.OnClose)
            form.OnClose(action);
        if (action != TCloseAction::None)
            PostQuitMessage(0); // the main form: the program ends
        return 0;
    }
    case WM_NCDESTROY:
        SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
        handle = nullptr;
        break;
    }
    return DefWindowProcW(handle, message, wParam, lParam);
}

// Copies the dropped names out and hands them to the form's handler in a later message, so the
// program the files come from need not wait for the handler to finish. The names must be copied
// before DragFinish, which frees the memory they lie in.
void TForm::TWindow::Dropped(HDROP drop)
{
    TDroppedFiles dropped;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Called without a buffer, DragQueryFileW gives the length without the closing zero. The
        // second call needs room for that zero and returns the length copied, to which the string
        // is then cut.
        std::wstring name(std::size_t(DragQueryFileW(drop, i, nullptr, 0)) + 1, L'\0');
        name.resize(DragQueryFileW(drop, i, name.data(), UINT(name.size())));
        dropped.Files.push_back(Utf8(name));
    }
    DragFinish(drop);
    // A drop that yields no file names is still reported, as one item of another kind, so the
    // handler can answer it.
    if (dropped.Files.empty())
        dropped.Others = 1;
    if (form.OnDropFiles)
        form.Later([this, dropped] { form.OnDropFiles(dropped); });
}

namespace {

HWND Make(TForm* owner, const wchar_t* type, const std::string& text, DWORD style, DWORD extended, int left, int top,
          int width, int height)
{
    // Positions and sizes come in form pixels and are scaled here once; callers must not scale
    // them first. The control takes the font the form has at this moment, so SetFont has to run
    // before the controls are built.
    TForm::TWindow& form = owner->Window();
    HWND control = CreateWindowExW(extended, type, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, form.Scaled(left),
                                   form.Scaled(top), form.Scaled(width), form.Scaled(height), form.handle, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    if (form.font)
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(form.font), FALSE);
    return control;
}

// The edit field inside an editable combo box: where text is typed, and
// what the pointer rests on.
HWND EditOf(HWND box)
{
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    // A control that is not a combo box, or has no edit field, gives back its own handle, so
    // callers can compare the result with what they passed in.
    return GetComboBoxInfo(box, &info) && info.hwndItem ? info.hwndItem : box;
}

} // namespace

// The position and size go unused, because Make has already placed the widget by the time this
// runs.
TControl::TControl(TForm* owner, HWND widget, int, int, int, int) : owner_(owner), widget_(widget) {}

bool TControl::Enabled() const { return IsWindowEnabled(widget_) != FALSE; }

void TControl::SetEnabled(bool enabled) { EnableWindow(widget_, enabled ? TRUE : FALSE); }

// Screen readers name a control by the label before it in the tab order; a
// name of its own needs the accessibility interfaces, which the form does
// without.
void TControl::SetAccessibleName(const std::string&) {}

// A combo box's edit field is a window of its own that receives the pointer, so it is registered
// beside the box. Each part's old tip is removed first: a second call therefore replaces the text,
// and an empty text leaves the part without a tip.
void TControl::SetToolTip(const std::string& text)
{
    const TForm::TWindow& form = owner_->Window();
    std::wstring wide = Wide(text);
    std::vector<HWND> parts{widget_};
    if (EditOf(widget_) != widget_)
        parts.push_back(EditOf(widget_));
    for (HWND part : parts) {
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // The first flag says that uId holds a window handle, the second lets the tooltip watch
        // that window's mouse messages itself, so the message loop need not forward them.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = form.handle;
        tool.uId = reinterpret_cast<UINT_PTR>(part);
        SendMessageW(form.tips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        if (!wide.empty()) {
            tool.lpszText = wide.data();
            SendMessageW(form.tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
}

TLabel::TLabel(TForm* owner, int left, int top, int width, int height, const std::string& caption)
    : TControl(owner, Make(owner, L"STATIC", caption, SS_LEFT | SS_NOPREFIX | SS_NOTIFY, 0, left, top, width, height),
               left, top, width, height)
{
}

// The label comes just before its control in the order of the form's
// children (see SetTabOrder), which is what screen readers name it by.
void TLabel::SetFocusControl(const TControl& control) { owner_->Window().labels[control.Widget()] = widget_; }

TEdit::TEdit(TForm* owner, int left, int top, int width, int height)
    : TControl(owner, Make(owner, L"EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, left, top, width, height),
               left, top, width, height)
{
}

std::string TEdit::Text() const { return WindowText(widget_); }

void TEdit::SetText(const std::string& text)
{
    SetWindowTextW(widget_, Wide(text).c_str());
    // Puts the caret at the start, so a text longer than the field shows its beginning.
    SendMessageW(widget_, EM_SETSEL, 0, 0);
}

void TEdit::SetReadOnly(bool readOnly) { SendMessageW(widget_, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0); }

TButton::TButton(TForm* owner, int left, int top, int width, int height, const std::string& caption)
    : TControl(owner, Make(owner, L"BUTTON", caption, WS_TABSTOP | BS_PUSHBUTTON, 0, left, top, width, height), left,
               top, width, height)
{
    // Makes the button known to the form's window, which otherwise could not tell whose OnClick a
    // click belongs to.
    owner->Window().buttons[widget_] = this;
}

void TButton::Click()
{
    // The enabled test matters for calls made from code: the system sends no clicks for a disabled
    // button, but Click can be called directly.
    if (OnClick && IsWindowEnabled(widget_))
        OnClick();
}

// The window of an editable combo box is as high as its list when dropped:
// the field keeps the height given, the list shows every item.
TComboBox::TComboBox(TForm* owner, int left, int top, int width, int height)
    : TControl(owner,
               Make(owner, L"COMBOBOX", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, left, top,
                    width, height + 8 * 13),
               left, top, width, height)
{
    const TForm::TWindow& form = owner->Window();
    // Index -1 sets the height of the edit field, index 0 that of the rows in the list. With rows
    // of 13 form pixels, the 8 * 13 = 104 added to the window's height above make room for eight
    // rows.
    SendMessageW(widget_, CB_SETITEMHEIGHT, WPARAM(-1), form.Scaled(height) - 6);
    SendMessageW(widget_, CB_SETITEMHEIGHT, 0, form.Scaled(13));
}

std::string TComboBox::Text() const { return WindowText(widget_); }

void TComboBox::SetText(const std::string& text) { SetWindowTextW(widget_, Wide(text).c_str()); }

void TComboBox::SetItems(const std::vector<std::string>& items)
{
    SendMessageW(widget_, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items)
        SendMessageW(widget_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
    // The field ends up empty whatever it held, so a text meant to stay must be set again with
    // SetText after the items.
    SetWindowTextW(widget_, L"");
}

// The limit holds for what the user types; it does not shorten a text put in by SetText.
void TComboBox::SetMaxLength(int length) { SendMessageW(widget_, CB_LIMITTEXT, WPARAM(length), 0); }

TForm::TForm(const std::string& caption, int clientWidth, int clientHeight)
    : window_(std::make_unique<TWindow>(*this, caption, clientWidth, clientHeight))
{
}

TForm::~TForm() = default;

HWND TForm::Widget() const { return window_->handle; }

void TForm::SetFocusedControl(const TControl& control)
{
    // Remembered as well as focused, so that Show and a later WM_ACTIVATE can give the focus back
    // to this control.
    window_->focus = control.Widget();
    SetFocus(control.Widget());
}

void TForm::SetTabOrder(std::initializer_list<const TControl*> controls)
{
    // The Tab key follows the stacking order of the form's children, so each window is placed
    // directly behind the previous one, starting at the top. For controls A and B, where B has a
    // label L, the order becomes A, L, B.
    HWND previous = HWND_TOP;
    const auto after = [&previous](HWND window) {
        SetWindowPos(window, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = window;
    };
    for (const TControl* control : controls) {
        if (const auto label = window_->labels.find(control->Widget()); label != window_->labels.end())
            after(label->second);
        after(control->Widget());
    }
}

// Takes the first family in the list that is installed, so the order of font.Families is the order
// of preference, and uses "MS Shell Dlg" if none is. Controls that already exist are not told of
// the new font; Make passes it to those built afterwards.
void TForm::SetFont(const TFont& font)
{
    std::wstring family;
    for (const std::string& name : font.Families)
        if (family.empty() && FontExists(Wide(name)))
            family = Wide(name);
    LOGFONTW wanted{};
    // A negative height asks for the size of the characters themselves, without the line's inner
    // leading. A PixelSize of 12 at 144 dots per inch gives -18.
    wanted.lfHeight = -window_->Scaled(font.PixelSize);
    wanted.lfWeight = FW_NORMAL;
    wanted.lfCharSet = DEFAULT_CHARSET;
    wanted.lfQuality = DEFAULT_QUALITY;
    family = family.empty() ? L"MS Shell Dlg" : family;
    // Copies at most LF_FACESIZE - 1 characters. The zero that ends the name comes from the
    // cleared structure, as copy writes none.
    family.copy(wanted.lfFaceName, std::min<std::size_t>(family.size(), LF_FACESIZE - 1));
    if (window_->font)
        DeleteObject(window_->font);
    window_->font = CreateFontIndirectW(&wanted);
}

void TForm::CentreOnScreen()
{
    RECT frame{}, work{};
    GetWindowRect(window_->handle, &frame);
    // The work area leaves out the taskbar and may not start at 0, so its corner is added back. In
    // an area of 1920 by 1040 at 0, 0, a window of 400 by 300 lands at 760, 370.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    SetWindowPos(window_->handle, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void TForm::Show()
{
    ShowWindow(window_->handle, SW_SHOWNORMAL);
    SetForegroundWindow(window_->handle);
    if (window_->focus)
        SetFocus(window_->focus);
}

void TForm::Later(std::function<void()> call)
{
    // The function is moved to the heap and its address travels in the message; from then on it
    // belongs to the kLater case in Handle, which runs it on the window's own thread once the
    // message loop gets to it.
    PostMessageW(window_->handle, kLater, 0, reinterpret_cast<LPARAM>(new std::function<void()>(std::move(call))));
}

std::string ApplicationTitleFor(const std::string& programPath)
{
    // Takes the file name after the last slash of either kind, cuts it at the first dot and lowers
    // the capitals A to Z after the first letter: "C:\Tools\VELMORA.x64.exe" gives "Velmora".
    const std::size_t slash = programPath.find_last_of("/\\");
    std::string name = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    for (std::size_t i = 1; i < name.size(); ++i)
        if (name[i] >= 'A' && name[i] <= 'Z')
            name[i] = char(name[i] - 'A' + 'a');
    return name;
}

struct TApplication::TState {};

TApplication::TApplication(int& argc, char** argv) : title_(ApplicationTitleFor(argc > 0 ? argv[0] : "velmora"))
{
    // The tooltip class has to be registered before a form creates its tooltip window, so the
    // application object must be built before the first form.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    Application = this;
}

TApplication::~TApplication() { Release(); }

int TApplication::Loop() { return RunMessageLoop(); }

void TApplication::Terminate() { PostQuitMessage(0); }

int RunMessageLoop()
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // A message posted to the thread rather than to a window has no top window; it skips both
        // dialog steps and is dispatched as usual.
        HWND top = GetAncestor(message.hwnd, GA_ROOT);
        // No button is the form's default or cancel button: Enter and Escape
        // press none, though they still close an open drop-down list.
        if (message.message == WM_KEYDOWN && (message.wParam == VK_RETURN || message.wParam == VK_ESCAPE) && top &&
            IsWindowOfAForm(top)) {
            // While the user types in a combo box, the focus is on its edit field, whose parent is
            // the box. Only if that parent reports an open list does the key go on; otherwise it
            // is dropped here, before IsDialogMessageW could turn it into a button press.
            HWND box = GetParent(GetFocus());
            if (!(box && SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0)))
                continue;
        }
        // This call provides Tab and the arrow keys between controls. What it handles it has also
        // dispatched, so passing the message on would deliver it twice.
        if (top && IsDialogMessageW(top, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // After WM_QUIT, wParam holds the code given to PostQuitMessage, which becomes the program's
    // result.
    return int(message.wParam);
}

bool IsWindowOfAForm(HWND window)
{
    wchar_t type[64] = {};
    GetClassNameW(window, type, 64);
    return std::wstring(type) == kFormClass;
}

namespace {

std::wstring BoxTitle() { return Wide(Application ? Application->Title() : std::string()); }

int ShowBox(const std::string& text, UINT style)
{
    // The active window of this thread becomes the box's owner and is blocked until the box is
    // answered; without one, the box stands alone.
    HWND owner = GetActiveWindow();
    return MessageBoxW(owner, Wide(text).c_str(), BoxTitle().c_str(), style | MB_SETFOREGROUND);
}

} // namespace

void ShowMessage(const std::string& text) { ShowBox(text, MB_OK); }

void ShowErrorMessage(const std::string& text) { ShowBox(text, MB_OK | MB_ICONERROR); }

// "No" is the preselected button, so pressing Enter without reading does not agree to anything.
bool AskYesNo(const std::string& text) { return ShowBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES; }
