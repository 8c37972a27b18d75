#pragma once
// The Win32 calls the file layer makes on Windows, replaceable so tests can
// make each fail, as SysCalls is on POSIX (a failing call sets the last
// error).

#include "files/Win32Text.h" // and <windows.h>, lean

#include <cstdint>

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

} // namespace velmora
