#include "Console.h"

#include "files/WideText.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace velmora::cli {

namespace {

// The console behind a stream, or null when the stream is redirected.
HANDLE ConsoleOf(std::FILE* stream)
{
    const HANDLE handle = ::GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) ? handle : nullptr;
}

} // namespace

void SetUpConsole()
{
    // Redirected output is the same bytes as on Linux: UTF-8, lines ending in LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // The progress line redraws itself with the terminal's escapes.
    for (std::FILE* stream : {stdout, stderr})
        if (HANDLE console = ConsoleOf(stream)) {
            DWORD mode = 0;
            ::GetConsoleMode(console, &mode);
            ::SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
        }
}

bool PutText(std::FILE* stream, std::string_view text)
{
    HANDLE console = ConsoleOf(stream);
    // The text is ours or escaped already, so it is WTF-8 and always converts.
    const auto wide = console ? ToUtf16(text) : std::nullopt;
    if (!wide)
        return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    std::fflush(stream);
    DWORD written = 0;
    return ::WriteConsoleW(console, wide->data(), DWORD(wide->size()), &written, nullptr) && written == wide->size();
}

} // namespace velmora::cli
