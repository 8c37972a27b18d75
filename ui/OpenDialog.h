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
    // The folder the dialog starts in; empty for the one Qt's dialogs visited
    // last, or the home folder.
    QString InitialDir;
    // The chosen file's path, after Execute returned true: the folder shown
    // joined to the name as typed, so that the kernel, not the dialog,
    // resolves "..", links and quotes.
    QString FileName() const { return fileName_; }
    bool Execute();
    QString StartFolder() const;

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

// The path a typed name stands for in `folder`, joined without cleaning:
// "~/" is the home folder unless a file of that name is in `folder`.
QString TypedPath(const QString& folder, const QString& typed);
