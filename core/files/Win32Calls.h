#pragma once
// The Win32 calls the file layer makes on Windows, replaceable so tests can
// make each fail, as SysCalls is on POSIX (a failing call sets the last
// error); and what the CLI shares with the file layer.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

struct Win32Calls {
    DWORD (*GetAttributes)(const wchar_t* path);                                   // GetFileAttributesW
    HANDLE (*Create)(const wchar_t* path, DWORD access, DWORD share, DWORD flags); // CreateFileW, OPEN_EXISTING
    BOOL (*GetInfo)(HANDLE file, FILE_INFO_BY_HANDLE_CLASS what, void* info, DWORD size);
    BOOL (*Lock)(HANDLE file, DWORD flags, std::uint64_t offset, std::uint64_t length); // LockFileEx
    BOOL (*Read)(HANDLE file, void* buf, DWORD count, DWORD* done, std::uint64_t offset);
    BOOL (*Write)(HANDLE file, const void* buf, DWORD count, DWORD* done, std::uint64_t offset);
    BOOL (*Flush)(HANDLE file); // FlushFileBuffers
    BOOL (*Close)(HANDLE file);
};
Win32Calls& Win32();
const Win32Calls& RealWin32Calls();

// What a Win32 error code means for the user, in the system's words.
Failure Win32Failure(DWORD err, bool changed = false);

// The full path with the \\?\ prefix, which lifts the 260-character limit
// and takes the name as it is, so it is made whole here first; nothing for a
// name no Windows file can have.
std::optional<std::wstring> LongPath(const std::string& path);

// The names Windows takes for its devices in any folder and with any
// extension ("CON.mp4" is the console), the last name of `path` judged.
bool IsReservedDeviceName(std::string_view path);

// The system's words for a Win32 error code, in UTF-8, without the full stop.
std::string Win32Message(DWORD err);

} // namespace velmora
