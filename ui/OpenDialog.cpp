#include "OpenDialog.h"

#include "Forms.h"
#include "QtFace.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QStringList>
#include <QUrl>

std::function<std::optional<std::string>(const std::string&)> TOpenDialog::Runner;

namespace {

// Qt's dialog reads a name with double quotes as a list of quoted names and
// cleans ".." against the folder as text; both can name another file than
// the one typed. This one keeps the name as typed, for the open to resolve.
class TypedNameDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    QString Chosen;

    void accept() override
    {
        const auto* name = findChild<QLineEdit*>("fileNameEdit");
        const QString typed = name ? name->text() : QString();
        const QString folder = directory().absolutePath();
        QFileDialog::accept();
        if (result() != QDialog::Accepted)
            return; // a folder was typed and the dialog went into it
        Chosen =
            typed.isEmpty() && !selectedFiles().isEmpty() ? selectedFiles().constFirst() : TypedPath(folder, typed);
    }
};

} // namespace

QString QtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            if (pattern == "*.*")
                pattern = "*"; // every file, with or without an extension
        entries << parts[i] + " (" + patterns.join(' ') + ")";
    }
    return entries.join(";;");
}

QString TypedPath(const QString& folder, const QString& typed)
{
    if (typed.startsWith('/'))
        return typed;
    const QString inFolder = folder.endsWith('/') ? folder + typed : folder + '/' + typed;
    if ((typed == "~" || typed.startsWith("~/")) && !QFileInfo::exists(inFolder))
        return QDir::homePath() + typed.mid(1);
    return inFolder;
}

std::string TOpenDialog::StartFolder() const
{
    if (!InitialDir.empty())
        return InitialDir;
    // Qt keeps the folder its dialogs were last in; it does not start there itself.
    const QUrl visited = QSettings(QSettings::UserScope, "QtProject").value("FileDialog/lastVisited").toUrl();
    if (visited.isLocalFile() && QFileInfo(visited.toLocalFile()).isDir())
        return S(visited.toLocalFile());
    return S(QDir::homePath());
}

bool TOpenDialog::Execute()
{
    const QString filters = QtNameFilters(Q(Filter));
    std::optional<std::string> chosen;
    if (Runner) {
        chosen = Runner(S(filters));
    } else {
        TypedNameDialog dialog(owner_->Widget());
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // A typed name need not exist; the open that follows reports it.
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt's own dialog on every desktop: only there is the typed name at hand.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilter(filters);
        dialog.setDirectory(Q(StartFolder()));
        if (dialog.exec() == QDialog::Accepted)
            chosen = S(dialog.Chosen);
    }
    if (!chosen || chosen->empty())
        return false;
    fileName_ = *chosen;
    return true;
}
