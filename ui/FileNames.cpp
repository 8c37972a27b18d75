#include "FileNames.h"

#include "QtFace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <dirent.h>

#include <memory>
#include <vector>

namespace {

// The names in `folder` that Qt shows as `shown`.
std::vector<std::string> NamesShownAs(const std::string& folder, const QString& shown)
{
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir.get()))
        if (QFile::decodeName(entry->d_name) == shown)
            names.emplace_back(entry->d_name);
    return names;
}

QString Ambiguous(const QString& path)
{
    return QCoreApplication::translate(
               "FileNames", "Could not open \"%1\".\n\nMore than one file in its folder has a name that is shown "
                            "like this one, so which of them was chosen cannot be told. Give the file on the "
                            "command line (velmora FILE) or drop it on the window.\n\nNo file was opened.")
        .arg(path);
}

} // namespace

TPathBytes FileSystemPath(const std::string& text)
{
    const QString path = Q(text);
    if (path.contains(QChar(0)))
        return {std::nullopt, S(QCoreApplication::translate("FileNames", "A file name cannot hold a zero character."))};
    if (!path.contains(QChar::ReplacementCharacter))
        return {QFile::encodeName(path).toStdString(), {}};
    // Component by component: each one shown with U+FFFD becomes the one
    // real name in its folder that is shown so.
    const QStringList parts = path.split('/');
    std::string bytes;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const std::string folder = i == 0 ? "." : bytes.empty() ? "/" : bytes;
        std::string part = QFile::encodeName(parts[i]).toStdString();
        if (parts[i].contains(QChar::ReplacementCharacter)) {
            const auto names = NamesShownAs(folder, parts[i]);
            if (names.size() > 1)
                return {std::nullopt, S(Ambiguous(path))};
            if (names.size() == 1)
                part = names.front();
        }
        bytes += (i == 0 ? "" : "/") + part;
    }
    return {bytes, {}};
}

std::optional<std::string> LocalFilePath(const QUrl& url)
{
    if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == "localhost"))
        return std::nullopt;
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (bytes.isEmpty() || bytes.contains('\0'))
        return std::nullopt;
    return bytes.toStdString();
}

std::string ShownPath(const std::string& path) { return S(QFile::decodeName(QByteArray::fromStdString(path))); }

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return S(QDir::currentPath());
    return ShownPath(slash == 0 ? "/" : path.substr(0, slash));
}
