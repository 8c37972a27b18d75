#include "Unit1.h"

#include <QFile>
#include <QFont>
#include <QPalette>

TForm1* Form1 = nullptr;

namespace {

const QStringList kCodes = {"XVID", "DIVX", "DX50"};

// "MS Sans Serif" is asked for first; Liberation Sans Narrow is the Linux font
// in which every caption and code fits its control.
QFont FormFont()
{
    QFont font;
    font.setFamilies({"MS Sans Serif", "Liberation Sans Narrow"});
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

std::string Utf8(const QString& text) { return text.toUtf8().toStdString(); }

void SetUpCodeBox(TComboBox& box)
{
    box.SetItems(kCodes);
    box.SetMaxLength(4);
}

} // namespace

TForm1::TForm1() : TForm("Velmora", 143, 104)
{
    setFont(FormFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
    setAutoFillBackground(true);

    OpenDialog1 = std::make_unique<TOpenDialog>(this);
    OpenDialog1->Filter = "Media files (*.avi, *.ogm)|*.avi;*.ogm|All files|*.*";
    Edit1 = std::make_unique<TEdit>(this, 8, 52, 105, 21);
    Edit1->SetReadOnly(true);
    Button1 = std::make_unique<TButton>(this, 114, 52, 20, 21, "...");
    ComboBox1 = std::make_unique<TComboBox>(this, 78, 3, 57, 21);
    SetUpCodeBox(*ComboBox1);
    Label1 = std::make_unique<TLabel>(this, 8, 6, 64, 13, "FourCC used:");
    Button2 = std::make_unique<TButton>(this, 8, 80, 57, 19, "Apply");
    Button2->SetEnabled(false);
    Button3 = std::make_unique<TButton>(this, 80, 80, 55, 19, "Close");
    ComboBox2 = std::make_unique<TComboBox>(this, 78, 27, 57, 21);
    SetUpCodeBox(*ComboBox2);
    Label2 = std::make_unique<TLabel>(this, 8, 30, 67, 13, "FourCC descr:");

    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button3->OnClick = [this] { Button3Click(); };
    OnCreate = [this] { FormCreate(); };
    OnClose = [this](TCloseAction& action) { FormClose(action); };

    QWidget::setTabOrder(Edit1->Widget(), Button1->Widget());
    QWidget::setTabOrder(Button1->Widget(), ComboBox1->Widget());
    QWidget::setTabOrder(ComboBox1->Widget(), Button2->Widget());
    QWidget::setTabOrder(Button2->Widget(), Button3->Widget());
    QWidget::setTabOrder(Button3->Widget(), ComboBox2->Widget());
    SetFocusedControl(*ComboBox1);
}

void TForm1::Button3Click() { Application->Terminate(); }

void TForm1::Button1Click()
{
    if (!OpenDialog1->Execute())
        return;
    const auto result = Header.Open(QFile::encodeName(OpenDialog1->FileName()).toStdString());
    if (!result) {
        ShowErrorMessage(QString::fromStdString(velmora::Message(result.Error())));
        return;
    }
    const velmora::OpenView& view = *result;
    Edit1->SetText(QFile::decodeName(QByteArray::fromStdString(view.FileName)));
    Button2->SetEnabled(true);
    ComboBox1->SetEnabled(view.UsedEnabled);
    ComboBox2->SetEnabled(view.DescrEnabled);
    ComboBox2->SetText(QString::fromStdString(view.DescrText));
    ComboBox1->SetText(QString::fromStdString(view.UsedText));
}

void TForm1::FormClose(TCloseAction&) { Header.ReleaseHeaderBuf(); }

void TForm1::FormCreate() { Header.AllocateHeaderBuf(); }

void TForm1::Button2Click()
{
    const auto applied = Header.Apply(Utf8(ComboBox1->Text()), Utf8(ComboBox2->Text()));
    if (!applied) {
        ShowErrorMessage(QString::fromStdString(velmora::Message(applied.Error())));
        return;
    }
    ShowMessage("Done!");
}
