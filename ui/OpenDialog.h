#pragma once
// A single-file open dialog that takes its filter as "text|patterns|text|patterns".

#include <functional>
#include <optional>
#include <string>

class TForm;

class TOpenDialog {
public:
    explicit TOpenDialog(TForm* owner) : owner_(owner) {}
    std::string Filter;
    // The folder the dialog starts in; empty for the one the dialogs visited
    // last, or the home folder.
    std::string InitialDir;
    // The chosen file's path, after Execute returned true: the folder shown
    // joined to the name as typed, so that the system, not the dialog,
    // resolves "..", links and quotes.
    std::string FileName() const { return fileName_; }
    bool Execute();
    std::string StartFolder() const;

    // Stands in for the real dialog when set: gets the face's filter, gives
    // the chosen path or nothing for a cancel.
    static std::function<std::optional<std::string>(const std::string& filter)> Runner;

private:
    TForm* owner_;
    std::string fileName_;
};
