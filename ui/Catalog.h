#pragma once
// The window's translations as a table built into the program, sorted by
// language, context and source text.

#include <cstddef>

struct TCatalogRow {
    const char* Language; // "de", "fr"
    const char* Context;
    const char* Source;
    const char* Translation;
};

extern const TCatalogRow kCatalog[];
extern const std::size_t kCatalogSize;
