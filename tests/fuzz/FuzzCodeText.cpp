// Any text typed into a code box: no misbehaviour, and what is accepted shows
// again as the start of the typed text and converts back to the same bytes.

#include "FourCC.h"

#include <cstdlib>
#include <string_view>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto code = TextToCode(text);
    if (!code)
        return 0;
    const std::string shown = CodeToText(*code);
    if (text.substr(0, shown.size()) != shown)
        std::abort();
    // The text stops at the first zero byte, so the bytes after it come back as zero.
    FourCC expected = *code;
    for (std::size_t i = 0, zero = 0; i < 4; ++i) {
        zero = zero || expected[i] == 0;
        if (zero)
            expected[i] = 0;
    }
    if (TextToCode(shown) != expected)
        std::abort();
    return 0;
}
