#pragma once
// The main window: two code boxes, the file name, "...", "Apply" and "Close".

#include "Forms.h"
#include "OpenDialog.h"
#include "WindowJournal.h"
#include "flows/LoadedHeader.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the window shows of a file just opened.
struct OpenView {
    std::string UsedText;
    std::string DescrText;
    bool UsedEnabled = true;
    bool DescrEnabled = true;
    std::string FileName;
    velmora::StreamInfo Stream;
    std::vector<velmora::FourCC> Targets; // what the used code can become; empty: any code
};

class TForm1 : public TForm {
public:
    TForm1();
    // One of the window's texts in the user's language.
    static std::string tr(const char* sourceText);

    std::unique_ptr<TOpenDialog> OpenDialog1;
    std::unique_ptr<TEdit> Edit1;
    std::unique_ptr<TButton> Button1;
    std::unique_ptr<TComboBox> ComboBox1;
    std::unique_ptr<TLabel> Label1;
    std::unique_ptr<TButton> Button2;
    std::unique_ptr<TButton> Button3;
    std::unique_ptr<TComboBox> ComboBox2;
    std::unique_ptr<TLabel> Label2;

    void Button3Click();
    void Button1Click();
    void FormClose(TCloseAction& Action);
    void FormCreate();
    void Button2Click();
    void FormDropFiles(const TDroppedFiles& dropped);

    // Loads `path` (the file system's bytes) as "..." loads a chosen file.
    void OpenFile(const std::string& path);
    // The same, once the window is on the screen (a file given at start).
    void OpenFileWhenShown(const std::string& path);

    // The loaded-header state of the window: one file at a time.
    velmora::LoadedHeader Header;
    // What each Apply changes, for `velmora-cli undo`: one journal for the
    // window's life, closed when it closes.
    TWindowJournal UndoJournal;

private:
    bool CodeBoxesHoldCodes();
    bool CodesFitTheStream();
    bool CodeIsATarget();
    void Show(const velmora::HeaderCodes& codes, const std::string& path);
    void ShowWhatCodesMean();
    std::optional<OpenView> shown_; // as loaded, until the next open
};

extern TForm1* Form1;
