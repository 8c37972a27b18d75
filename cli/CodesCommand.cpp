// codes: the codes Velmora knows, what each names and the family of
// bitstreams it belongs to, from the core's one table.

#include "Commands.h"
#include "Console.h"
#include "Json.h"
#include "Text.h"
#include "stream/KnownCodes.h"
#include "stream/StreamKind.h"

#include <cstdio>

namespace velmora::cli {

int ListCodes(const Options& options)
{
    std::string text;
    for (const CodeRow& row : CodeTable()) {
        const std::string family = row.Family ? std::string(KindName(*row.Family)) : std::string();
        if (options.Json) {
            JsonObject object;
            object.Text("text", CodeToText(row.Code)).Text("hex", CodeHex(row.Code)).Text("meaning", row.Meaning);
            if (row.Family)
                object.Text("family", family);
            text += object.Done() + "\n";
            continue;
        }
        std::string shown = ShowCode(row.Code);
        shown.resize(std::max<std::size_t>(shown.size(), 18), ' ');
        text +=
            shown + std::string(row.Meaning) + (row.Family && family != row.Meaning ? " [" + family + "]" : "") + "\n";
    }
    const bool written = PutText(stdout, text) && std::fflush(stdout) == 0;
    return written ? 0 : 1;
}

} // namespace velmora::cli
