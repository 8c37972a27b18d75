#pragma once
// Text to standard output and standard error. On Linux the bytes go as they
// are; on a Windows console they are shown as UTF-16, whatever its code page,
// and redirected they go as UTF-8.

#include <cstdio>
#include <string_view>

namespace velmora::cli {

// Once, before any output.
void SetUpConsole();

// False when the stream could not take the text.
bool PutText(std::FILE* stream, std::string_view text);

} // namespace velmora::cli
