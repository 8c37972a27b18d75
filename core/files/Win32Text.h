#pragma once
// What the file layer on Windows shares with the CLI's walk of -r: the
// system's words for an error, and a name in the form every call takes.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// What a Win32 error code means for the user, in the system's words.
Failure Win32Failure(DWORD err, bool changed = false);

// The full path with the \\?\ prefix, which lifts the 260-character limit
// and takes the name as it is, so it is made whole here first; nothing for a
// name no Windows file can have.
std::optional<std::wstring> LongPath(const std::string& path);

// The system's words for a Win32 error code, in UTF-8, without the full stop.
std::string Win32Message(DWORD err);

// The names Windows takes for its devices in any folder and with any
// extension ("CON.mp4" is the console), the last name of `path` judged.
bool IsReservedDeviceName(std::string_view path);

} // namespace velmora
