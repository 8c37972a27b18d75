// Opens one file and applies a code to it, as the window does: the whole patch
// as a process, for timing against a remux and for counting bytes with strace.
// Usage: PatchOnce <file> <code>

#include "Sentences.h"
#include "flows/LoadedHeader.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <file> <code>\n", argv[0]);
        return 2;
    }
    velmora::LoadedHeader header;
    header.AllocateHeaderBuf();
    const auto opened = header.Open(argv[1]);
    if (!opened) {
        std::fprintf(stderr, "%s\n", velmora::FailureMessage(opened.Error()).c_str());
        return 1;
    }
    if (auto applied = header.Apply(argv[2], argv[2]); !applied) {
        std::fprintf(stderr, "%s\n", velmora::FailureMessage(applied.Error()).c_str());
        return 1;
    }
    return 0;
}
