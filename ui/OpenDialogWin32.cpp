// The system's open dialog.

#include "OpenDialog.h"

#include "Win32Face.h"

#include <windows.h>

#include <commdlg.h>

std::function<std::optional<std::string>(const std::string&)> TOpenDialog::Runner;

namespace {

// "text|patterns|text|patterns" with every "|" a zero, and the list ended by
// a second zero, as the dialog takes it.
std::wstring SystemFilter(const std::string& filter)
{
    std::wstring list = Wide(filter);
    for (wchar_t& c : list)
        if (c == L'|')
            c = L'\0';
    return list + std::wstring(2, L'\0');
}

} // namespace

std::string TOpenDialog::StartFolder() const { return InitialDir; }

bool TOpenDialog::Execute()
{
    const std::wstring filter = SystemFilter(Filter);
    std::optional<std::string> chosen;
    if (Runner) {
        chosen = Runner(Utf8(filter));
    } else {
        std::wstring name(32768, L'\0');
        const std::wstring folder = Wide(StartFolder());
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = owner_ ? owner_->Widget() : nullptr;
        dialog.lpstrFilter = filter.c_str();
        dialog.nFilterIndex = 1;
        dialog.lpstrFile = name.data();
        dialog.nMaxFile = DWORD(name.size());
        dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
        // One file; a typed name need not exist, the open that follows reports it.
        dialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
        if (GetOpenFileNameW(&dialog))
            chosen = Utf8(name.c_str());
    }
    if (!chosen || chosen->empty())
        return false;
    fileName_ = *chosen;
    return true;
}
