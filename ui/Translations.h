#pragma once
// Velmora's texts in the user's language; the source texts are the English
// ones. The same catalogs serve both faces of the window.

#include <string>

// Marks a text for the catalogs' collector; the text itself is the key.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

// One of Velmora's texts in the user's language, also where no application
// runs yet (the command line, a start without a display). Mark the text with
// QT_TRANSLATE_NOOP so that it is collected for translation.
std::string Translated(const char* context, const char* sourceText);
