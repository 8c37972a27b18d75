#include "OpenDialog.h"

#include "Forms.h"

#include <QFileDialog>
#include <QStringList>

std::function<std::optional<QString>(const QString&)> TOpenDialog::Runner;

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

bool TOpenDialog::Execute()
{
    const QString filters = QtNameFilters(Filter);
    std::optional<QString> chosen;
    if (Runner) {
        chosen = Runner(filters);
    } else {
        QFileDialog dialog(owner_);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // A typed name need not exist; the open that follows reports it.
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilter(filters);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    if (!chosen || chosen->isEmpty())
        return false;
    fileName_ = *chosen;
    return true;
}
