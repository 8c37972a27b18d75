// Reads a running window of velmora.exe through the Win32 API, as another
// program on the desktop would, and prints what it finds, one line each, for
// the window tests under Wine (tests/windows/WindowUnderWine.sh) to compare.
//
//   WindowProbe controls CAPTION   the window's client size, then each child:
//                                  class|text|left,top,width,height|enabled|focused
//   WindowProbe box CAPTION        a message box: its texts and its buttons
//   WindowProbe rows CAPTION       the list view's rows, cells joined by "|"
//   WindowProbe gone CAPTION       succeeds once no window has the caption
//
// Each waits up to a minute for what it reads, so that a slow start on a
// busy machine is not taken for a fault. Texts are written as UTF-8.

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring TextOf(HWND window)
{
    wchar_t text[4096] = {};
    // WM_GETTEXT reaches another process's controls, as GetWindowText does not.
    SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t type[256] = {};
    GetClassNameW(window, type, 256);
    return type;
}

// A visible top-level window with this caption; with `dialogs`, only the
// system's dialog class (a message box).
HWND Find(const std::wstring& caption, bool dialogs)
{
    struct Search {
        std::wstring caption;
        bool dialogs;
        HWND found;
    } search{caption, dialogs, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (IsWindowVisible(window) && TextOf(window) == s->caption &&
                (!s->dialogs || ClassOf(window) == L"#32770")) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND Await(const std::wstring& caption, bool dialogs)
{
    for (int i = 0; i < 600; ++i) {
        if (HWND window = Find(caption, dialogs))
            return window;
        Sleep(100);
    }
    std::fprintf(stderr, "no window \"%s\" within a minute\n", Utf8(caption).c_str());
    return nullptr;
}

std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

HWND Focused(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

int Controls(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    std::printf("client|%ld,%ld\n", client.right, client.bottom);
    HWND focus = Focused(window);
    // The children in their order, which is the order of Tab.
    for (HWND child : Children(window)) {
        if (!IsWindowVisible(child))
            continue;
        RECT screen{};
        GetWindowRect(child, &screen);
        RECT r = screen;
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        const bool focused = focus && (focus == child || IsChild(child, focus));
        // Last, where on the screen a click hits the control's middle.
        std::printf("%s|%s|%ld,%ld,%ld,%ld|%s|%s|%ld,%ld\n", Utf8(ClassOf(child)).c_str(), Utf8(TextOf(child)).c_str(),
                    r.left, r.top, r.right - r.left, r.bottom - r.top, IsWindowEnabled(child) ? "enabled" : "disabled",
                    focused ? "focused" : "-", (screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2);
    }
    return 0;
}

int Box(HWND box)
{
    for (HWND child : Children(box)) {
        const std::wstring type = ClassOf(child);
        const std::string text = Utf8(TextOf(child));
        if (type == L"Button")
            std::printf("button|%s\n", text.c_str());
        else if (type == L"Static" && !text.empty())
            std::printf("text|%s\n", text.c_str());
    }
    return 0;
}

// A list view's cells live in the other process: each is read through a
// buffer allocated there.
int Rows(HWND window)
{
    HWND list = nullptr;
    for (int i = 0; i < 600 && !list; ++i) {
        for (HWND child : Children(window))
            if (ClassOf(child) == WC_LISTVIEWW)
                list = child;
        if (!list)
            Sleep(100);
    }
    if (!list)
        return 1;
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process)
        return 1;
    const SIZE_T size = sizeof(LVITEMW) + 2048 * sizeof(wchar_t);
    auto* remote = static_cast<char*>(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int columns = int(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    const int rows = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        std::string line;
        for (int column = 0; column < columns; ++column) {
            LVITEMW item{};
            item.iSubItem = column;
            item.cchTextMax = 2048;
            item.pszText = reinterpret_cast<wchar_t*>(remote + sizeof(LVITEMW));
            WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
            SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(remote));
            wchar_t text[2048] = {};
            ReadProcessMemory(process, remote + sizeof(LVITEMW), text, sizeof text - sizeof(wchar_t), nullptr);
            line += (column ? "|" : "") + Utf8(text);
        }
        std::printf("%s\n", line.c_str());
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: WindowProbe controls|box|rows|gone CAPTION\n");
        return 2;
    }
    const std::wstring what = argv[1];
    const std::wstring caption = argv[2];
    if (what == L"gone") {
        for (int i = 0; i < 600; ++i, Sleep(100))
            if (!Find(caption, false))
                return 0;
        return 1;
    }
    HWND window = Await(caption, what == L"box");
    if (!window)
        return 1;
    if (what == L"controls")
        return Controls(window);
    if (what == L"box")
        return Box(window);
    if (what == L"rows")
        return Rows(window);
    return 2;
}
