#include "Unit1.h"
#include "stream/KnownCodes.h"

#include "FileNames.h"
#include "ManyFiles.h"
#include "SentenceText.h"
#include "Translations.h"

#include "formats/Containers.h"
#include "packages/Playlist.h"
#include "players/Players.h"

#include <algorithm>
#include <filesystem>

TForm1* Form1 = nullptr;

namespace {

const std::vector<std::string> kCodes = {"XVID", "DIVX", "DX50"};

// "MS Sans Serif" is asked for first; Liberation Sans Narrow is the Linux font
// in which every caption and code fits its control.
const TFont kFormFont{{"MS Sans Serif", "Liberation Sans Narrow"}, 11};

// Every container's files, "*.avi" and so on, joined by `separator`.
std::string Patterns(const std::string& separator)
{
    std::vector<std::string> patterns;
    for (const velmora::Container& row : velmora::Containers())
        for (std::string_view ext : row.Extensions)
            patterns.push_back("*." + std::string(ext));
    return Joined(patterns, separator);
}

// A box is enabled where the file has the field; a field the container
// never has stays disabled.
OpenView ViewOf(const velmora::HeaderCodes& codes, const std::string& path)
{
    const velmora::Container& row = velmora::ContainerOf(codes.Format);
    const auto text = [](const std::optional<velmora::FourCC>& code) {
        return code ? velmora::CodeToText(*code) : std::string();
    };
    return {text(codes.Used),
            text(codes.Descr),
            row.HasUsed && codes.Used.has_value(),
            row.HasDescr && codes.Descr.has_value(),
            velmora::FileNamePart(path),
            codes.Stream,
            velmora::TargetsOf(codes)};
}

// What each player wants of the file, one line each: "Apple devices: hvc1",
// or what it needs instead ("DivX players: a remux to AVI").
std::string WhatPlayersWant(const velmora::HeaderCodes& codes)
{
    std::vector<std::string> lines;
    for (const velmora::Player& player : velmora::Players()) {
        const velmora::PlayerPlan plan = player.Plan(codes, codes.Stream);
        std::string wants = SentenceText::Of(plan.Reason);
        if ((plan.Verdict == velmora::PlayerOutcome::Change || plan.Verdict == velmora::PlayerOutcome::Right) &&
            plan.Codes.Used)
            wants = velmora::CodeToText(*plan.Codes.Used) +
                    (plan.Codes.Descr ? ", " + velmora::CodeToText(*plan.Codes.Descr) : std::string());
        lines.push_back(Fill(TForm1::tr("%1: %2"), {SentenceText::Of(velmora::Say(player.Title)), wants}));
    }
    return Joined(lines, "\n");
}

void SetUpCodeBox(TComboBox& box)
{
    box.SetItems(kCodes);
    box.SetMaxLength(4);
}

} // namespace

std::string TForm1::tr(const char* sourceText) { return Translated("TForm1", sourceText); }

TForm1::TForm1() : TForm("Velmora", 143, 104)
{
    SetFont(kFormFont);

    OpenDialog1 = std::make_unique<TOpenDialog>(this);
    OpenDialog1->Filter =
        Fill(tr("Media files (%1)"), {Patterns(", ")}) + "|" + Patterns(";") + "|" + tr("All files") + "|*.*";
    Edit1 = std::make_unique<TEdit>(this, 8, 52, 105, 21);
    Edit1->SetReadOnly(true);
    Edit1->SetAccessibleName(tr("File"));
    Button1 = std::make_unique<TButton>(this, 114, 52, 20, 21, "...");
    Button1->SetAccessibleName(tr("Choose a file"));
    ComboBox1 = std::make_unique<TComboBox>(this, 78, 3, 57, 21);
    SetUpCodeBox(*ComboBox1);
    ComboBox1->SetAccessibleName(tr("FourCC used"));
    Label1 = std::make_unique<TLabel>(this, 8, 6, 64, 13, tr("FourCC used:"));
    Label1->SetFocusControl(*ComboBox1);
    Button2 = std::make_unique<TButton>(this, 8, 80, 57, 19, tr("Apply"));
    Button2->SetEnabled(false);
    Button3 = std::make_unique<TButton>(this, 80, 80, 55, 19, tr("Close"));
    ComboBox2 = std::make_unique<TComboBox>(this, 78, 27, 57, 21);
    SetUpCodeBox(*ComboBox2);
    ComboBox2->SetAccessibleName(tr("FourCC descr"));
    Label2 = std::make_unique<TLabel>(this, 8, 30, 67, 13, tr("FourCC descr:"));
    Label2->SetFocusControl(*ComboBox2);

    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button3->OnClick = [this] { Button3Click(); };
    OnCreate = [this] { FormCreate(); };
    OnClose = [this](TCloseAction& action) { FormClose(action); };
    OnDropFiles = [this](const TDroppedFiles& dropped) { FormDropFiles(dropped); };

    SetTabOrder({Edit1.get(), Button1.get(), ComboBox1.get(), Button2.get(), Button3.get(), ComboBox2.get()});
    SetFocusedControl(*ComboBox1);
}

void TForm1::Button3Click() { Application->Terminate(); }

void TForm1::Button1Click()
{
    if (!OpenDialog1->Execute())
        return;
    const TPathBytes path = FileSystemPath(OpenDialog1->FileName());
    if (!path.Path) {
        ShowErrorMessage(path.Problem);
        return;
    }
    OpenFile(*path.Path);
}

void TForm1::OpenFile(const std::string& path)
{
    // The next dialog starts where this file is, whether or not it opens.
    OpenDialog1->InitialDir = FolderOf(path);
    const auto result = Header.Open(path);
    if (!result) {
        ShowErrorMessage(SentenceText::Of(result.Error()));
        return;
    }
    Show(*result, path);
}

// The codes, the list of codes they can become and the tooltips, as the
// file holds them now: after a load, and again after each Apply.
void TForm1::Show(const velmora::HeaderCodes& codes, const std::string& path)
{
    const OpenView view = ViewOf(codes, path);
    shown_ = view;
    // Where a file's code can only become a few others, the list offers those.
    std::vector<std::string> targets;
    for (const velmora::FourCC& code : view.Targets)
        targets.push_back(velmora::CodeToText(code));
    ComboBox1->SetItems(targets.empty() ? kCodes : targets);
    Label1->SetToolTip(WhatPlayersWant(codes));
    Edit1->SetText(ShownPath(view.FileName));
    Button2->SetEnabled(true);
    ComboBox1->SetEnabled(view.UsedEnabled);
    ComboBox2->SetEnabled(view.DescrEnabled);
    ComboBox2->SetText(view.DescrText);
    ComboBox1->SetText(view.UsedText);
    ShowWhatCodesMean();
}

// Each box's tooltip: what its code usually names, and what the stream is.
void TForm1::ShowWhatCodesMean()
{
    std::string stream = Fill(tr("Stream: %1"), {velmora::DescribeStream(shown_->Stream)});
    if (velmora::HardwarePlayersMayRefuse(shown_->Stream))
        stream += "\n" + std::string(velmora::HardwarePlayersSentence());
    for (auto [box, text] : {std::pair{ComboBox1.get(), &shown_->UsedText}, {ComboBox2.get(), &shown_->DescrText}}) {
        const auto code = velmora::TextToCode(*text);
        const auto meaning = code ? velmora::CodeMeaning(*code) : std::nullopt;
        const std::string named = meaning ? std::string(*meaning) : tr("a code Velmora does not know");
        box->SetToolTip(box->Enabled() ? Fill(tr("%1: %2"), {*text, named}) + "\n" + stream : std::string());
    }
}

void TForm1::OpenFileWhenShown(const std::string& path)
{
    Later([this, path] { OpenFile(path); });
}

// One file loads here; several, a folder or a playlist (a package of files)
// open the window for many files.
void TForm1::FormDropFiles(const TDroppedFiles& dropped)
{
    if (dropped.Files.empty()) {
        ShowErrorMessage(tr("Only a file on this computer can be dropped here: what was dropped is text, or "
                            "the address of something elsewhere.\n\nNo file was opened."));
        return;
    }
    std::error_code error;
    if (dropped.Files.size() == 1 && !std::filesystem::is_directory(dropped.Files.front(), error) &&
        !velmora::IsPlaylistName(dropped.Files.front())) {
        OpenFile(dropped.Files.front());
        return;
    }
    OpenManyFilesWindow(dropped.Files, std::nullopt);
}

void TForm1::FormClose(TCloseAction&)
{
    Header.ReleaseHeaderBuf();
    UndoJournal.Close();
}

void TForm1::FormCreate() { Header.AllocateHeaderBuf(); }

// A box the user emptied holds no code. One that was empty at load (a code
// beginning with a zero byte) and still is writes back what it was.
bool TForm1::CodeBoxesHoldCodes()
{
    if (!shown_)
        return true; // the core says that no file is open
    const struct {
        const TComboBox& box;
        const std::string& loaded;
        std::string name;
        const char* option;
    } boxes[] = {{*ComboBox1, shown_->UsedText, tr("FourCC used"), "used"},
                 {*ComboBox2, shown_->DescrText, tr("FourCC descr"), "descr"}};
    for (const auto& b : boxes) {
        if (!b.box.Text().empty() || b.loaded.empty())
            continue;
        using velmora::Say, velmora::SentenceId;
        const std::string why = Fill(tr("The box \"%1\" is empty, and an empty box is not a code. A code of four "
                                        "zero bytes is written only by velmora-cli set --%2 ''."),
                                     {b.name, b.option});
        ShowErrorMessage(SentenceText::Of(Say(SentenceId::HeadStore, {velmora::FileName(Header.FilePath)})) + "\n\n" +
                         why + "\n\n" + SentenceText::Of(Say(SentenceId::Unchanged)));
        return false;
    }
    return true;
}

// A code that names another bitstream than the one the first frame shows
// is written only when the user says so; nothing is written on "No".
bool TForm1::CodesFitTheStream()
{
    if (!shown_)
        return true;
    const struct {
        const TComboBox& box;
        const std::string& loaded;
        bool handler; // four zero bytes there name no handler
    } boxes[] = {{*ComboBox1, shown_->UsedText, false}, {*ComboBox2, shown_->DescrText, true}};
    for (const auto& b : boxes) {
        const std::string text = b.box.Text();
        const auto code = velmora::TextToCode(text);
        if (!b.box.Enabled() || text == b.loaded || !code || (b.handler && *code == velmora::FourCC{}))
            continue;
        const auto words = velmora::CodeDoesNotFit(shown_->Stream, *code, velmora::TextToCode(shown_->UsedText));
        if (words && !AskYesNo(SentenceText::Of(*words) + "\n\n" + tr("Write it all the same?")))
            return false;
    }
    return true;
}

// A used code the container cannot take is refused before any question:
// a Yes to "Write it all the same?" would be refused anyway.
bool TForm1::CodeIsATarget()
{
    if (!shown_ || shown_->Targets.empty() || !ComboBox1->Enabled())
        return true;
    const std::string text = ComboBox1->Text();
    const auto code = velmora::TextToCode(text);
    if (!code || text == shown_->UsedText ||
        std::find(shown_->Targets.begin(), shown_->Targets.end(), *code) != shown_->Targets.end())
        return true;
    std::vector<std::string> targets;
    for (const velmora::FourCC& target : shown_->Targets)
        targets.push_back(velmora::CodeToText(target));
    ShowErrorMessage(Fill(tr("\"%1\" cannot become \"%2\": its code can become only %3."),
                          {ShownPath(shown_->FileName), text, Joined(targets, ", ")}) +
                     "\n\n" + SentenceText::Of(velmora::Say(velmora::SentenceId::Unchanged)));
    return false;
}

void TForm1::Button2Click()
{
    if (!CodeBoxesHoldCodes() || !CodeIsATarget() || !CodesFitTheStream())
        return;
    const auto applied = Header.Apply(ComboBox1->Text(), ComboBox2->Text(), UndoJournal.RecorderFor(Header.FilePath));
    if (!applied) {
        ShowErrorMessage(SentenceText::Of(applied.Error()));
        return;
    }
    std::string note;
    for (const velmora::Sentence& sentence : Header.AfterChange())
        note += (note.empty() ? "" : " ") + SentenceText::Of(sentence);
    // The window shows the file as it is now: read again, the codes just
    // written are what the list, the tooltips and the next Apply start from.
    if (auto now = Header.Open(Header.FilePath))
        Show(*now, Header.FilePath);
    ShowMessage(note.empty() ? tr("Done!") : tr("Done!") + "\n\n" + note);
}
