// Any playlist text, read as HLS and as DASH: no misbehaviour, and every
// codecs string found lies in the text at its offset, as the write of its
// code in place takes it.

#include "packages/Playlist.h"
#include "packages/Reference.h"

#include <cstdlib>
#include <string_view>

using namespace velmora;

namespace {

void Check(std::string_view text, const Result<PlaylistLinks>& links)
{
    if (!links)
        return;
    for (const TextAt& codecs : links->Codecs)
        if (codecs.Offset > text.size() ||
            (codecs.Verbatim && text.substr(std::size_t(codecs.Offset), codecs.Text.size()) != codecs.Text))
            std::abort();
    for (const InitRef& init : links->Inits) {
        // A resolved reference never climbs out of the folder.
        const auto path = Resolve(init.Uri, "");
        const auto* found = std::get_if<std::string>(&path);
        if (found && (found->starts_with('/') || found->starts_with("../") || *found == ".." ||
                      found->find("/../") != std::string::npos || found->ends_with("/..")))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Check(text, ReadHls(bytes));
    Check(text, ReadDash(bytes));
    return 0;
}
