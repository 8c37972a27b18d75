#pragma once
// What only the Win32 face of the window offers: conversions between the
// system's UTF-16 and the form layer's UTF-8, the form's window, and the
// message loop that every window of the program shares.

#include "Forms.h"

#include "files/WideText.h"

#include <windows.h>

#include <string>

inline std::wstring Wide(const std::string& text)
{
    const auto wide = velmora::ToUtf16(text);
    return wide ? std::wstring(wide->begin(), wide->end()) : std::wstring(text.begin(), text.end());
}

inline std::string Utf8(const std::wstring& text)
{
    return velmora::FromUtf16(std::u16string(text.begin(), text.end()));
}

// Runs the program's windows until one asks it to end: the keyboard of each
// as a dialog has it (Tab, the arrows), Enter and Escape pressing no button.
int RunMessageLoop();

bool IsWindowOfAForm(HWND window);
