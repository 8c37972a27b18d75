// codes: the codes Velmora knows and what each names, from the core's table.

#include "Commands.h"
#include "Json.h"
#include "Text.h"

#include <cstdio>

namespace velmora::cli {

int ListCodes(const Options& options)
{
    std::string text;
    for (const auto& [code, meaning] : KnownCodes()) {
        if (options.Json) {
            text +=
                JsonObject().Text("text", CodeToText(code)).Text("hex", CodeHex(code)).Text("meaning", meaning).Done() +
                "\n";
            continue;
        }
        std::string shown = ShowCode(code);
        shown.resize(std::max<std::size_t>(shown.size(), 18), ' ');
        text += shown + std::string(meaning) + "\n";
    }
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? 0 : 1;
}

} // namespace velmora::cli
