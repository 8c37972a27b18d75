// The window for many files, the Win32 face: what ManyFilesLogic does,
// drawn with the system's controls, the rows in a report-style list view
// that asks for each cell as it paints it, so that thousands of rows cost
// nothing until seen. The window frees itself once closed; a program started
// for many files alone ends with it.

#include "ManyFiles.h"

#include "Forms.h"
#include "ManyFilesLogic.h"
#include "SentenceText.h"
#include "Unit1.h"
#include "Win32Face.h"

#include <windows.h>

#include <commctrl.h>

#include <array>
#include <memory>

namespace {

constexpr UINT kRun = WM_APP + 2; // lParam: a std::function<void()>* to run and delete
constexpr wchar_t kClass[] = L"VelmoraManyFiles";
// Layout finds the three buttons as kApply + 0, 1 and 2, so they must stay next to each other in
// this order. Starting at 101 keeps all ids clear of IDOK and IDCANCEL, which Command handles as
// well.
enum Control : int { kFor = 101, kUsed, kDescr, kList, kProgress, kStatus, kApply, kUndo, kClose };

// One object per window, created with new and deleted in WM_NCDESTROY. The window finds the object
// through its user data, the object finds its controls by id, and the logic calls back through the
// privately inherited face.
class ManyFilesWin32 final : private ManyFilesFace {
public:
    ManyFilesWin32(const std::vector<std::string>& arguments, const std::optional<std::string>& player);

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    HWND Make(const wchar_t* type, const std::string& text, DWORD style, int id, DWORD extended = 0);
    void BuildControls();
    void Layout();
    void Command(int id, int code);
    void Cell(NMLVDISPINFOW& info) const;
    // Sizes are written for 96 dots per inch: at 144, Scaled(80) gives 120.
    int Scaled(int pixels) const { return MulDiv(pixels, dpi_, 96); }
    HWND Item(int id) const { return GetDlgItem(window_, id); }

    void ShowTitle(const std::string& title) override { SetWindowTextW(window_, Wide(title).c_str()); }
    void ShowProgress(std::size_t maximum, std::size_t value) override;
    void ShowStatus(const std::string& text) override { SetWindowTextW(Item(kStatus), Wide(text).c_str()); }
    void ShowControls(const ManyFilesControls& controls) override;
    void ShowChoice(const std::string& player) override;
    // Posted, not sent: closing deletes this object and the logic with it, which must not happen
    // while the logic is still inside the call.
    void CloseNow() override { PostMessageW(window_, WM_CLOSE, 0, 0); }
    void Tell(const std::string& text, bool error) override { (error ? ShowErrorMessage : ShowMessage)(text); }

    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    int dpi_ = 96;
    // Kept in step with the box: the item at index i stands for players_[i]. The box must
    // therefore stay unsorted.
    std::vector<std::string> players_; // For:'s items, "" for "Code:"
    std::array<HWND, 3> labels_{};     // For:, used, descr
    std::unique_ptr<ManyFilesLogic> logic_;
    mutable std::wstring cell_; // the text a list view cell was last given
};

ATOM RegisterOnce()
{
    // A static local is initialized once, so a second window reuses the class instead of trying to
    // register the same name again.
    static const ATOM atom = [] {
        WNDCLASSEXW type{};
        type.cbSize = sizeof type;
        // The class starts with the system's procedure; the constructor puts Procedure in its
        // place once the object can be found from the window.
        type.lpfnWndProc = &DefWindowProcW;
        type.hInstance = GetModuleHandleW(nullptr);
        type.hIcon = LoadIconW(type.hInstance, MAKEINTRESOURCEW(1));
        type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        type.lpszClassName = kClass;
        return RegisterClassExW(&type);
    }();
    return atom;
}

ManyFilesWin32::ManyFilesWin32(const std::vector<std::string>& arguments, const std::optional<std::string>& player)
{
    RegisterOnce();
    HDC screen = GetDC(nullptr);
    // Measured before the window is made, since its first size is scaled by it. 96 is both the
    // floor and the answer when no screen context is had.
    dpi_ = screen ? std::max(96, GetDeviceCaps(screen, LOGPIXELSY)) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    RECT frame{0, 0, Scaled(900), Scaled(420)};
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    // Grows the rectangle by the frame and title bar, so that 900 by 420 is the room inside. Its
    // left and top may turn negative, hence the differences below.
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_CONTROLPARENT);
    window_ = CreateWindowExW(WS_EX_CONTROLPARENT, kClass, L"Velmora", style, CW_USEDEFAULT, CW_USEDEFAULT,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    // The pointer goes in before the procedure is swapped, so Procedure finds the object from its
    // first message on. Messages sent during creation have gone to DefWindowProcW and never reach
    // Handle.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    font_ = CreateFontIndirectW(&metrics.lfMessageFont);
    // The poster captures the handle and not this object, so a call can be posted from another
    // thread without touching the window's members.
    HWND target = window_;
    logic_ = std::make_unique<ManyFilesLogic>(
        static_cast<ManyFilesFace&>(*this),
        [target](std::function<void()> call) {
            // The queue carries only a pointer, so the call moves to the heap. Once posted it
            // belongs to the message: kRun runs and deletes it, and WM_NCDESTROY deletes those
            // still waiting.
            auto* posted = new std::function<void()>(std::move(call));
            // A window gone by then drops the call.
            if (!PostMessageW(target, kRun, 0, reinterpret_cast<LPARAM>(posted)))
                delete posted;
        },
        player);
    // The controls need the logic for the first choice and the rows, and the logic needs the
    // controls once it reports. So the logic is made first, then the controls, and Start comes
    // last.
    BuildControls();
    ShowWindow(window_, SW_SHOWNORMAL);
    SetFocus(Item(kFor));
    logic_->Start(arguments);
}

HWND ManyFilesWin32::Make(const wchar_t* type, const std::string& text, DWORD style, int id, DWORD extended)
{
    // The size is a placeholder until Layout runs. For a child window the menu parameter carries
    // the control's id, which GetDlgItem looks up later.
    HWND control = CreateWindowExW(extended, type, Wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10,
                                   window_, reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, WPARAM(font_), TRUE);
    return control;
}

// In the order of Tab, as the Qt face has it.
void ManyFilesWin32::BuildControls()
{
    const auto tr = [](const char* text) { return ManyFilesLogic::tr(text); };
    // Each label is made right before its field: in dialog key handling, the marked letter of a
    // static text moves the focus to the next control that takes Tab.
    labels_[0] = Make(L"STATIC", tr("&For:"), SS_CENTERIMAGE, 0);
    HWND box = Make(L"COMBOBOX", "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, kFor);
    for (const velmora::Player& player : velmora::Players()) {
        SendMessageW(box, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(Wide(SentenceText::Of(velmora::Say(player.Title))).c_str()));
        players_.emplace_back(player.Name);
    }
    SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(tr("Code:")).c_str()));
    // The empty name goes with "Code:", added last to both lists. ShowChoice follows, because it
    // searches players_ and needs it complete.
    players_.emplace_back();
    ShowChoice(logic_->Choice());
    labels_[1] = Make(L"STATIC", tr("u&sed"), SS_CENTERIMAGE, 0);
    SendMessageW(Make(L"EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, kUsed, WS_EX_CLIENTEDGE), EM_SETLIMITTEXT, 4, 0);
    labels_[2] = Make(L"STATIC", tr("&descr"), SS_CENTERIMAGE, 0);
    SendMessageW(Make(L"EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, kDescr, WS_EX_CLIENTEDGE), EM_SETLIMITTEXT, 4, 0);

    // With LVS_OWNERDATA the list stores no text, only a row count; it asks for each cell through
    // LVN_GETDISPINFOW, answered by Cell.
    HWND list =
        Make(WC_LISTVIEWW, "", WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, kList, WS_EX_CLIENTEDGE);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
    // One width per column in the order of the Column enum: a new column needs a width here too,
    // or the loop reads past the array.
    constexpr std::array widths{220, 80, 90, 150, 170, 180};
    for (int column = 0; column < ManyFilesRows::Columns; ++column) {
        std::wstring header = Wide(ManyFilesRows::Header(column));
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH;
        c.cx = Scaled(widths[std::size_t(column)]);
        c.pszText = header.data();
        ListView_InsertColumn(list, column, &c);
    }
    Make(PROGRESS_CLASSW, "", 0, kProgress);
    Make(L"STATIC", "", SS_NOPREFIX | SS_CENTERIMAGE | SS_ENDELLIPSIS, kStatus);
    Make(L"BUTTON", tr("&Apply"), WS_TABSTOP | BS_DEFPUSHBUTTON, kApply);
    Make(L"BUTTON", tr("&Undo"), WS_TABSTOP, kUndo);
    Make(L"BUTTON", tr("&Close"), WS_TABSTOP, kClose);

    ManyFilesRows& rows = logic_->Rows();
    // OnAdding stays unset, as the list needs only the new count afterwards. The flags keep the
    // scroll position and avoid repainting rows that did not change.
    rows.OnAdded = [this, list] {
        ListView_SetItemCountEx(list, int(logic_->Rows().Count()), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    };
    // The columns are ignored: the list redraws whole rows and asks for their texts again.
    rows.OnChanged = [list](std::size_t first, std::size_t last, int, int) {
        ListView_RedrawItems(list, int(first), int(last));
    };
    Layout();
}

// The Qt face's layout: the choice on top, the rows taking what is left, the
// progress bar, then the status and the buttons at the bottom right.
void ManyFilesWin32::Layout()
{
    RECT client{};
    GetClientRect(window_, &client);
    const int margin = Scaled(9), gap = Scaled(6), height = Scaled(23), button = Scaled(80);
    const int width = client.right, bottom = client.bottom;
    int x = margin;
    // Places the top row from left to right, moving x on each time. At 96 dots per inch the label
    // starts at 9 and is 28 wide, so the box starts at 9 + 28 + 6 = 43.
    const auto place = [&](HWND control, int w) {
        MoveWindow(control, x, margin, w, height, TRUE);
        x += w + gap;
    };
    place(labels_[0], Scaled(28));
    place(Item(kFor), Scaled(180));
    place(labels_[1], Scaled(32));
    place(Item(kUsed), Scaled(60));
    place(labels_[2], Scaled(36));
    place(Item(kDescr), Scaled(60));
    const int listTop = margin + height + gap;
    // Worked up from the bottom. With 900 by 420 inside at 96 dots per inch, the buttons start at
    // 388, the progress bar at 364 and the list at 38, which leaves the list 364 - 6 - 38 = 320
    // high.
    const int buttonsTop = bottom - margin - height;
    const int progressTop = buttonsTop - gap - Scaled(18);
    MoveWindow(Item(kList), margin, listTop, width - 2 * margin, std::max(0, progressTop - gap - listTop), TRUE);
    MoveWindow(Item(kProgress), margin, progressTop, width - 2 * margin, Scaled(18), TRUE);
    // Three buttons and the two gaps between them, from the right margin: 900 - 9 - 240 - 12 =
    // 639. The status text gets what is left of that, never less than zero.
    const int buttonsLeft = width - margin - 3 * button - 2 * gap;
    MoveWindow(Item(kStatus), margin, buttonsTop, std::max(0, buttonsLeft - gap - margin), height, TRUE);
    for (int i = 0; i < 3; ++i)
        MoveWindow(Item(kApply + i), buttonsLeft + i * (button + gap), buttonsTop, button, height, TRUE);
}

void ManyFilesWin32::ShowProgress(std::size_t maximum, std::size_t value)
{
    HWND bar = Item(kProgress);
    const LONG_PTR style = GetWindowLongPtrW(bar, GWL_STYLE);
    // A maximum not known yet: the bar runs back and forth.
    SetWindowLongPtrW(bar, GWL_STYLE, maximum ? style & ~LONG_PTR(PBS_MARQUEE) : style | PBS_MARQUEE);
    SendMessageW(bar, PBM_SETMARQUEE, maximum ? FALSE : TRUE, 0);
    SendMessageW(bar, PBM_SETRANGE32, 0, LPARAM(maximum));
    SendMessageW(bar, PBM_SETPOS, WPARAM(value), 0);
}

void ManyFilesWin32::ShowControls(const ManyFilesControls& controls)
{
    EnableWindow(Item(kFor), controls.Choice);
    EnableWindow(Item(kUsed), controls.Codes);
    EnableWindow(Item(kDescr), controls.Codes);
    EnableWindow(Item(kApply), controls.Apply);
    EnableWindow(Item(kUndo), controls.Undo);
}

// CB_SETCURSEL sends no CBN_SELCHANGE, so showing a choice does not come back as the user's own. A
// name that is not in the list leaves the selection as it was.
void ManyFilesWin32::ShowChoice(const std::string& player)
{
    for (std::size_t i = 0; i < players_.size(); ++i)
        if (players_[i] == player)
            SendMessageW(Item(kFor), CB_SETCURSEL, i, 0);
}

void ManyFilesWin32::Cell(NMLVDISPINFOW& info) const
{
    // The list may ask for something other than text, and a row is checked against the count
    // before Cell, which would throw on a bad index.
    if (!(info.item.mask & LVIF_TEXT) || !info.item.pszText || info.item.cchTextMax <= 0 ||
        std::size_t(info.item.iItem) >= logic_->Rows().Count())
        return;
    cell_ = Wide(logic_->Rows().Cell(std::size_t(info.item.iItem), info.item.iSubItem));
    // Copies into the list's own buffer and cuts longer text to cchTextMax - 1 characters and a
    // closing null.
    lstrcpynW(info.item.pszText, cell_.c_str(), info.item.cchTextMax);
}

void ManyFilesWin32::Command(int id, int code)
{
    const auto text = [this](int item) {
        // The length leaves out the closing null, so one more is reserved and then cut off again:
        // "hev1" needs a buffer of 5 and ends as 4 characters.
        std::wstring wide(std::size_t(GetWindowTextLengthW(Item(item))) + 1, L'\0');
        wide.resize(std::size_t(GetWindowTextW(Item(item), wide.data(), int(wide.size()))));
        return Utf8(wide);
    };
    if (id == kFor && code == CBN_SELCHANGE) {
        // With nothing selected the box answers -1, which becomes the largest std::size_t and
        // fails the check below.
        const auto chosen = std::size_t(SendMessageW(Item(kFor), CB_GETCURSEL, 0, 0));
        if (chosen < players_.size())
            logic_->Choose(players_[chosen]);
    } else if ((id == kUsed || id == kDescr) && code == EN_CHANGE) {
        // A change in either field passes on both, since the logic takes the two codes together.
        logic_->Type(text(kUsed), text(kDescr));
    } else if (id == kApply || id == IDOK) {
        logic_->Apply();
    } else if (id == kUndo) {
        logic_->Undo();
    } else if (id == kClose || id == IDCANCEL) {
        // The button and Esc take the same way as the title bar's close, so WM_CLOSE is the one
        // place that asks the logic.
        PostMessageW(window_, WM_CLOSE, 0, 0);
    }
}

LRESULT ManyFilesWin32::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kRun: {
        // Owned before it runs, so the call is freed even if it throws.
        std::unique_ptr<std::function<void()>> call(reinterpret_cast<std::function<void()>*>(lParam));
        (*call)();
        return 0;
    }
    case WM_SIZE:
        Layout();
        return 0;
    case WM_GETMINMAXINFO:
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {Scaled(640), Scaled(300)};
        return 0;
    case DM_GETDEFID: // Enter presses Apply
        return MAKELONG(kApply, DC_HASDEFID);
    case WM_COMMAND:
        Command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_NOTIFY:
        if (auto* header = reinterpret_cast<NMHDR*>(lParam);
            header->idFrom == kList && header->code == LVN_GETDISPINFOW)
            Cell(*reinterpret_cast<NMLVDISPINFOW*>(lParam));
        return 0;
    case WM_CLOSE:
        // When the logic still has files in hand it answers false and the window stays. It calls
        // CloseNow later, which brings this message again.
        if (logic_->Close())
            DestroyWindow(window_);
        return 0;
    case WM_NCDESTROY: {
        MSG left;
        // Calls still queued are freed without being run, because the object they would work on is
        // about to go.
        while (PeekMessageW(&left, window_, kRun, kRun, PM_REMOVE))
            delete reinterpret_cast<std::function<void()>*>(left.lParam);
        // Without the main form this window is all the program has, so its end also ends the
        // message loop.
        if (!Form1)
            PostQuitMessage(0);
        // The child controls are destroyed before this message arrives, so none of them still
        // draws with the font.
        DeleteObject(font_);
        // The last message a window gets, so nothing reaches the object afterwards. Deleting it
        // destroys the logic, which finishes its work first; no member may be touched after this
        // line.
        delete this;
        return 0;
    }
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT CALLBACK ManyFilesWin32::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Empty until the constructor has stored the object.
    auto* self = reinterpret_cast<ManyFilesWin32*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self ? self->Handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

void OpenManyFilesWindow(const std::vector<std::string>& arguments, const std::optional<std::string>& player)
{
    new ManyFilesWin32(arguments, player); // frees itself once its window is gone
}
