// The window's texts in the user's interface language, from the table built
// from the catalogs.

#include "Translations.h"

#include "Catalog.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The catalog's language for the user's interface language; nothing for English
// and the languages without one.
const char* UserLanguage()
{
    switch (PRIMARYLANGID(GetUserDefaultUILanguage())) {
    case LANG_GERMAN:
        return "de";
    case LANG_FRENCH:
        return "fr";
    default:
        return nullptr;
    }
}

bool Before(const TCatalogRow& row, const TCatalogRow& key)
{
    for (auto [a, b] : {std::pair{row.Language, key.Language}, {row.Context, key.Context}, {row.Source, key.Source}})
        if (const int c = std::strcmp(a, b); c != 0)
            return c < 0;
    return false;
}

} // namespace

std::string Translated(const char* context, const char* sourceText)
{
    static const char* const language = UserLanguage();
    if (!language)
        return sourceText;
    const TCatalogRow key{language, context, sourceText, nullptr};
    const TCatalogRow* end = kCatalog + kCatalogSize;
    const TCatalogRow* row = std::lower_bound(kCatalog, end, key, Before);
    if (row == end || Before(key, *row))
        return sourceText;
    return row->Translation;
}
