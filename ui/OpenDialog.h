#pragma once
// A single-file open dialog that takes its filter as "text|patterns|text|patterns".

#include <QString>

#include <functional>
#include <optional>

class TForm;

class TOpenDialog {
public:
    explicit TOpenDialog(TForm* owner) : owner_(owner) {}
    QString Filter;
    // The chosen file's full path, after Execute returned true.
    QString FileName() const { return fileName_; }
    bool Execute();

    // Stands in for the real dialog when set: gets the Qt filter, gives the
    // chosen path or nothing for a cancel.
    static std::function<std::optional<QString>(const QString& qtFilter)> Runner;

private:
    TForm* owner_;
    QString fileName_;
};

// "Media files (*.avi, *.ogm)|*.avi;*.ogm|All files|*.*" becomes
// "Media files (*.avi, *.ogm) (*.avi *.ogm);;All files (*)".
QString QtNameFilters(const QString& filter);
