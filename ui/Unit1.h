#pragma once
// The main window: two code boxes, the file name, "...", "Apply" and "Close".

#include "Forms.h"
#include "LoadedHeader.h"
#include "OpenDialog.h"

#include <memory>

class TForm1 : public TForm {
public:
    TForm1();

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

    // The loaded-header state of the window: one file at a time.
    velmora::LoadedHeader Header;
};

extern TForm1* Form1;
