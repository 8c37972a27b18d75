#include "Console.h"

namespace velmora::cli {

void SetUpConsole() {}

bool PutText(std::FILE* stream, std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

} // namespace velmora::cli
