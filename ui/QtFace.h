#pragma once
// What only the Qt face of the window offers: conversions between its text
// and the form layer's, the drop's files, and the languages of the running
// application.

#include "Forms.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <string>
#include <vector>

class QMimeData;

inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline std::string S(const QString& text) { return text.toStdString(); }

TDroppedFiles DroppedFiles(const QMimeData& data);

// A dropped URL's local path, percent-decoded to its bytes; nothing for a URL
// that is not a file of this computer.
std::optional<std::string> LocalFilePath(const QUrl& url);

// Qt's own texts (qtbase: the file dialog, the buttons of message boxes) and
// Velmora's, into the running application; again with another language
// replaces them.
void InstallTranslations(const QLocale& locale = QLocale());

// "Media files (*.avi, *.ogm)|*.avi;*.ogm|All files|*.*" becomes
// "Media files (*.avi, *.ogm) (*.avi *.ogm);;All files (*)".
QString QtNameFilters(const QString& filter);

// The path a typed name stands for in `folder`, joined without cleaning:
// "~/" is the home folder unless a file of that name is in `folder`.
QString TypedPath(const QString& folder, const QString& typed);
