#pragma once
// Qt's own texts (qtbase: the file dialog, the buttons of message boxes) and
// Velmora's, in the user's language; the source texts are the English ones.

#include <QLocale>
#include <QString>

// Into the running application; again with another language replaces them.
void InstallTranslations(const QLocale& locale = QLocale());

// One of Velmora's texts in the user's language, also where no application
// runs yet (the command line, a start without a display). Mark the text with
// QT_TRANSLATE_NOOP so that it is collected for translation.
QString Translated(const char* context, const char* sourceText);
