// The window under Qt's offscreen platform: its start state, keys, and the
// open and apply handlers with the dialog answered and the boxes read back,
// the apply's undo journal undone by velmora-cli;
// files given at start and dropped, names as bytes, and the window's languages;
// the window for many files: a folder listed, planned, applied and undone.

#include "CommandLine.h"
#include "FileNames.h"
#include "Fixtures.h"
#include "ManyFilesWindow.h"
#include "Mp4Fixtures.h"
#include "QtFace.h"
#include "SentenceText.h"
#include "Translations.h"
#include "Unit1.h"
#include "flows/LoadedHeader.h"

#include <QAccessible>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

namespace {

struct SeenBox {
    QString title, text, ok;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    int buttons = 0;
    QMessageBox::StandardButton preselected = QMessageBox::NoButton;
};

// Answers the next modal message box with `press`, remembering what it showed.
std::shared_ptr<SeenBox> AnswerNextBox(QMessageBox::StandardButton press = QMessageBox::Ok)
{
    auto seen = std::make_shared<SeenBox>();
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->button(press))
            return; // not the box this answer is for
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->format = box->textFormat();
        seen->buttons = int(box->buttons().size());
        seen->preselected = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            seen->ok = ok->text();
        box->button(press)->click();
        timer->deleteLater();
    });
    timer->start(10);
    return seen;
}

QComboBox* Box(const TComboBox& box) { return static_cast<QComboBox*>(box.Widget()); }
QLineEdit* Line(const TEdit& edit) { return static_cast<QLineEdit*>(edit.Widget()); }

// Where Qt delivers a drop: the widget under the pointer, or its nearest
// ancestor that accepts drops.
QWidget* DropReceiver(QWidget* widget)
{
    while (widget && !widget->acceptDrops())
        widget = widget->parentWidget();
    return widget;
}

void DropOn(QWidget* widget, QMimeData* data)
{
    QWidget* receiver = DropReceiver(widget);
    QVERIFY(receiver);
    const QPointF at = widget->mapTo(receiver->window(), widget->rect().center());
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &drop);
    QApplication::processEvents(); // the drop's work runs once the drop has ended
    delete data;
}

QMimeData* Urls(const QList<QUrl>& urls)
{
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

// A fragmented MP4 cut into its init segment and one media segment, named
// by a media playlist under a master that gives `codecs`.
std::map<std::string, fixtures::Bytes> PackageOf(fixtures::mp4::Mp4Options options, const std::string& codecs)
{
    namespace mp4 = fixtures::mp4;
    options.Fragmented = true;
    options.Sample = mp4::SampleOf({mp4::IdrSlice()});
    const fixtures::Bytes whole = mp4::MakeMp4(options);
    const std::string moof = "moof";
    const auto cut = std::search(whole.begin(), whole.end(), moof.begin(), moof.end()) - 4;
    const auto text = [](const std::string& t) { return fixtures::Bytes(t.begin(), t.end()); };
    return {
        {"init.mp4", {whole.begin(), cut}},
        {"seg1.m4s", {cut, whole.end()}},
        {"master.m3u8", text("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1,CODECS=\"" + codecs + "\"\nv.m3u8\n")},
        {"v.m3u8", text("#EXTM3U\n#EXT-X-MAP:URI=\"init.mp4\"\n#EXTINF:2,\nseg1.m4s\n")},
    };
}

QMimeData* Text(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

// The window's texts in a language for as long as it lives, in English again
// after, also when a failed check returns early.
struct InLanguage {
    explicit InLanguage(const QLocale& locale) { InstallTranslations(locale); }
    ~InLanguage() { InstallTranslations(QLocale(QLocale::English)); }
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;
};

// The %1, %2, ... that a text holds, in order of their numbers.
QList<int> Placeholders(const QString& text)
{
    QList<int> found;
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9' && !found.contains(text[i + 1].digitValue()))
            found.append(text[i + 1].digitValue());
    std::sort(found.begin(), found.end());
    return found;
}

// The pieces of a template between its parameters.
QStringList Pieces(const QString& text)
{
    QStringList pieces{QString()};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            pieces.append(QString());
            ++i;
        } else {
            pieces.back() += text[i];
        }
    }
    return pieces;
}

// The first piece of an English template of the core's, of two words or
// more between its parameters, that `text` still holds.
QString EnglishLeftIn(const QString& text)
{
    for (const velmora::SentenceTemplate& row : velmora::SentenceTemplates())
        for (const QString& piece : Pieces(row.English)) {
            const QString words = piece.trimmed();
            if (words.contains(' ') && text.contains(words))
                return words;
        }
    return {};
}

QString AccessibleName(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// Types into a box as a user would and moves the focus on, out of the box.
void TypeAndLeave(const TComboBox& box, const QString& text, QWidget* next)
{
    Box(box)->setFocus();
    Box(box)->lineEdit()->selectAll();
    QTest::keyClicks(Box(box)->lineEdit(), text);
    next->setFocus();
    QApplication::processEvents();
}

// $XDG_STATE_HOME, where the window keeps its undo journal, is `folder` for
// as long as this lives.
struct StateHomeAt {
    explicit StateHomeAt(const std::string& folder) : saved(qgetenv("XDG_STATE_HOME"))
    {
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(folder));
    }
    ~StateHomeAt() { qputenv("XDG_STATE_HOME", saved); }
    StateHomeAt(const StateHomeAt&) = delete;
    StateHomeAt& operator=(const StateHomeAt&) = delete;
    QByteArray saved;
};

QStringList JournalsIn(const std::string& stateHome)
{
    return QDir(QString::fromStdString(stateHome + "/velmora")).entryList(QDir::Files);
}

} // namespace

class WindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form;
    std::unique_ptr<fixtures::TempDir> dir;
    int pressed = 0;

    void ChooseInDialog(const std::optional<QString>& path)
    {
        TOpenDialog::Runner = [path](const std::string& filters) {
            CheckFilters(Q(filters));
            return path ? std::optional(S(*path)) : std::nullopt;
        };
    }
    static void CheckFilters(const QString& filters)
    {
        QCOMPARE_NE(filters.indexOf("Media files (*.avi, *.ogm, *.mkv, *.mp4, *.m4v, *.mov, *.3gp, *.3g2) (*.avi *.ogm "
                                    "*.mkv *.mp4 *.m4v *.mov *.3gp *.3g2)"),
                    -1);
    }
    QString Put(const char* name, const fixtures::Bytes& bytes)
    {
        return QString::fromStdString(dir->Put(name, bytes));
    }
    void Open(const QString& path)
    {
        ChooseInDialog(path);
        Form1->Button1->Click();
    }

private slots:
    void init()
    {
        dir = std::make_unique<fixtures::TempDir>();
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        form->OnCreate();
        form->Widget()->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()->Widget()));
        form->Widget()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()->Widget()));
    }
    void cleanup()
    {
        TOpenDialog::Runner = nullptr;
        form.reset();
        Form1 = nullptr;
    }

    void startState()
    {
        QCOMPARE(form->Widget()->windowTitle(), QString("Velmora"));
        QCOMPARE(form->Widget()->size(), QSize(143, 104));
        QCOMPARE(form->Widget()->minimumSize(), form->Widget()->maximumSize());
        QVERIFY(!form->Button2->Enabled());
        QVERIFY(form->ComboBox1->Enabled() && form->ComboBox2->Enabled());
        QCOMPARE(Q(form->ComboBox1->Text()), QString());
        QCOMPARE(Q(form->ComboBox2->Text()), QString());
        QCOMPARE(Q(form->Edit1->Text()), QString());
        QVERIFY(Line(*form->Edit1)->isReadOnly());
        QCOMPARE(Box(*form->ComboBox1)->count(), 3);
        QCOMPARE(Box(*form->ComboBox2)->itemText(2), QString("DX50"));
        QCOMPARE(QApplication::focusWidget(), form->ComboBox1->Widget()->focusProxy()
                                                  ? form->ComboBox1->Widget()->focusProxy()
                                                  : form->ComboBox1->Widget());
    }

    void captionsAndCodesFitTheirControls()
    {
        if (!QFontDatabase::families().contains("Liberation Sans Narrow"))
            QSKIP("Liberation Sans Narrow is not installed (Debian package fonts-liberation)");
        QCOMPARE(QFontInfo(form->Widget()->font()).family(), QString("Liberation Sans Narrow"));
        for (const TLabel* label : {form->Label1.get(), form->Label2.get()}) {
            auto* widget = static_cast<QLabel*>(label->Widget());
            QVERIFY2(widget->sizeHint().width() <= widget->width(), qPrintable(widget->text()));
        }
        for (const TButton* button : {form->Button1.get(), form->Button2.get(), form->Button3.get()}) {
            auto* widget = static_cast<QPushButton*>(button->Widget());
            QVERIFY2(widget->fontMetrics().horizontalAdvance(widget->text()) + 4 <= widget->width(),
                     qPrintable(widget->text()));
        }
        // The widest code a box may hold, in the room its editor has.
        for (const TComboBox* box : {form->ComboBox1.get(), form->ComboBox2.get()}) {
            const QLineEdit* editor = Box(*box)->lineEdit();
            for (const char* code : {"XVID", "DIVX", "DX50", "WWWW", "MMMM"})
                QVERIFY2(editor->fontMetrics().horizontalAdvance(code) <= editor->width(), code);
        }
    }

    void codeBoxTakesFourCharacters()
    {
        QTest::keyClicks(Box(*form->ComboBox1), "ABCDE");
        QCOMPARE(Q(form->ComboBox1->Text()), QString("ABCD"));
    }

    void tabOrderFollowsTheForm()
    {
        // From ComboBox1: Apply is disabled, so Close, ComboBox2, Edit1, "...".
        form->Button2->SetEnabled(true);
        const QWidget* expected[] = {form->Button2->Widget(), form->Button3->Widget(), form->ComboBox2->Widget(),
                                     form->Edit1->Widget(),   form->Button1->Widget(), form->ComboBox1->Widget()};
        for (const QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus == next || focus->parentWidget() == next);
        }
    }

    void enterAndEscapePressNothing()
    {
        Open(Put("a.avi", fixtures::MakeAvi("DIVX", "DX50")));
        const auto before = fixtures::ReadFile(dir->File("a.avi"));
        for (QWidget* w : {form->ComboBox1->Widget(), form->Button2->Widget(), form->Button3->Widget()}) {
            w->setFocus();
            for (auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
                QTest::keyClick(QApplication::focusWidget(), key);
        }
        QVERIFY(form->Widget()->isVisible());
        QCOMPARE(fixtures::ReadFile(dir->File("a.avi")), before);
    }

    void openAviThenOgmThenAvi()
    {
        const QString avi = Put("a.avi", fixtures::MakeAvi("DIVX", "DX50"));
        Open(avi);
        QCOMPARE(Q(form->ComboBox1->Text()), QString("DX50"));
        QCOMPARE(Q(form->ComboBox2->Text()), QString("DIVX"));
        QCOMPARE(Q(form->Edit1->Text()), QString("a.avi"));
        QVERIFY(form->Button2->Enabled());
        Open(Put("b.ogm", fixtures::MakeOgmPage("MP43")));
        QCOMPARE(Q(form->ComboBox1->Text()), QString("MP43"));
        QCOMPARE(Q(form->ComboBox2->Text()), QString());
        QVERIFY(!form->ComboBox2->Enabled());
        QCOMPARE(Q(form->Edit1->Text()), QString("b.ogm"));
        Open(avi);
        QVERIFY(form->ComboBox2->Enabled());
        QCOMPARE(Q(form->ComboBox2->Text()), QString("DIVX"));
    }

    void applyWritesTheFileAndSaysDone()
    {
        const QString avi = Put("a.avi", fixtures::MakeAvi("DIVX", "DX50"));
        Open(avi);
        form->ComboBox1->SetText("XVID");
        form->ComboBox2->SetText("XVID");
        const auto seen = AnswerNextBox();
        QTest::mouseClick(form->Button2->Widget(), Qt::LeftButton);
        QCOMPARE(seen->text, QString("Done!"));
        QCOMPARE(seen->title, QString("Windowtest"));
        QCOMPARE(seen->icon, QMessageBox::NoIcon);
        QCOMPARE(seen->buttons, 1);
        const auto bytes = fixtures::ReadFile(avi.toStdString());
        QCOMPARE(std::string(bytes.begin() + 112, bytes.begin() + 116), std::string("XVID"));
        QCOMPARE(std::string(bytes.begin() + 188, bytes.begin() + 192), std::string("XVID"));
    }

    // After Apply the window shows the file as it is now: the list offers
    // what the new code can become, the tooltip names the new code, and a
    // code the container cannot take is refused without a question first.
    void afterApplyTheWindowShowsTheFileAsItIsNow()
    {
        const QString mp4 = Put("a.mp4", fixtures::mp4::MakeMp4());
        Open(mp4);
        const auto items = [&] {
            QStringList list;
            for (int i = 0; i < Box(*form->ComboBox1)->count(); ++i)
                list << Box(*form->ComboBox1)->itemText(i);
            return list;
        };
        QCOMPARE(items(), QStringList{"hvc1"});
        form->ComboBox1->SetText("hvc1");
        auto seen = AnswerNextBox();
        form->Button2->Click();
        QCOMPARE(seen->text, QString("Done!"));
        QCOMPARE(Q(form->ComboBox1->Text()), QString("hvc1"));
        QCOMPARE(items(), QStringList{"hev1"});
        QVERIFY(form->ComboBox1->Widget()->toolTip().startsWith("hvc1: "));
        const auto bytes = fixtures::ReadFile(mp4.toStdString());
        form->ComboBox1->SetText("avc1");
        seen = AnswerNextBox();
        form->Button2->Click();
        QCOMPARE(seen->buttons, 1); // an error box, not "Write it all the same?"
        QVERIFY2(seen->text.contains("can become only hev1"), qPrintable(seen->text));
        QCOMPARE(fixtures::ReadFile(mp4.toStdString()), bytes);
    }

    // Each Apply adds its line to the window's one journal before the file
    // changes, so velmora-cli puts back the bytes from before the first.
    void velmoraCliUndoesTheApplies()
    {
        const QString avi = Put("a.avi", fixtures::MakeAvi("DIVX", "DX50"));
        const auto before = fixtures::ReadFile(avi.toStdString());
        const std::string state = dir->File("state");
        const StateHomeAt home(state);
        Open(avi);
        const struct {
            const char *used, *descr;
        } applies[] = {{"XVID", "XVID"}, {"FMP4", "XVID"}};
        for (const auto& a : applies) {
            form->ComboBox1->SetText(a.used);
            form->ComboBox2->SetText(a.descr);
            const auto seen = AnswerNextBox();
            form->Button2->Click();
            QCOMPARE(seen->text, QString("Done!"));
        }
        const QStringList journals = JournalsIn(state);
        QCOMPARE(journals.size(), 1);
        QCOMPARE(form->UndoJournal.Path(), state + "/velmora/" + journals.front().toStdString());
        QCOMPARE(velmora::ReadJournal(form->UndoJournal.Path())->Command, std::string("velmora (window)"));
        QCOMPARE(fixtures::DiffOffsets(before, fixtures::ReadFile(avi.toStdString())).size(), 8u);

        // Not through QProcess, whose child reaping valgrind takes for an error.
        const std::string said = dir->File("undo.txt");
        const int status = std::system(("'" VELMORA_CLI "' undo --last >'" + said + "' 2>&1").c_str());
        const auto words = fixtures::ReadFile(said);
        QVERIFY2(status == 0, std::string(words.begin(), words.end()).c_str());
        QVERIFY(fixtures::ReadFile(avi.toStdString()) == before);
    }

    // Where the journal cannot take its line, Apply writes nothing and says
    // why; once the way is clear, the next Apply begins a new journal.
    void aJournalThatCannotBeWrittenRefusesTheApply()
    {
        const QString avi = Put("a.avi", fixtures::MakeAvi("DIVX", "DX50"));
        const auto before = fixtures::ReadFile(avi.toStdString());
        const struct {
            const char* folder;   // made under the test's folder, empty: none
            const char* inTheWay; // a file where a folder of the journal's should be
        } cases[] = {{"", "state1"}, {"state2", "state2/velmora"}};
        for (const auto& c : cases) {
            const std::string state = dir->File(*c.folder ? c.folder : c.inTheWay);
            if (*c.folder)
                QVERIFY(QDir().mkdir(QString::fromStdString(state)));
            fixtures::WriteFile(dir->File(c.inTheWay), {});
            const StateHomeAt home(state);
            Open(avi);
            form->ComboBox1->SetText("XVID");
            const auto refused = AnswerNextBox();
            form->Button2->Click();
            QCOMPARE(refused->icon, QMessageBox::Critical);
            for (const char* words : {"could not take its line", "left as it is", "has not been modified"})
                QVERIFY2(refused->text.contains(words), qPrintable(refused->text));
            QVERIFY(fixtures::ReadFile(avi.toStdString()) == before);

            QVERIFY(QFile::remove(QString::fromStdString(dir->File(c.inTheWay))));
            const auto done = AnswerNextBox();
            form->Button2->Click();
            QCOMPARE(done->text, QString("Done!"));
            QCOMPARE(JournalsIn(state).size(), 1);
            form->UndoJournal.Close();
            QVERIFY(fixtures::ReadFile(avi.toStdString()) != before);
            fixtures::WriteFile(avi.toStdString(), before);
        }
    }

    // An MP4 entry's list offers the codes its profile allows without
    // --force; the label's tooltip says what each player wants of the file.
    void theCodeListFollowsTheEntryAndTheLabelNamesThePlayers()
    {
        using namespace fixtures::mp4;
        Open(Put("hev1.mp4", MakeMp4()));
        const auto* box = qobject_cast<QComboBox*>(form->ComboBox1->Widget());
        QVERIFY(box);
        const auto items = [box] {
            QStringList list;
            for (int i = 0; i < box->count(); ++i)
                list << box->itemText(i);
            return list;
        };
        QCOMPARE(items(), QStringList{"hvc1"});
        const QString wants = form->Label1->Widget()->toolTip();
        QVERIFY2(wants.contains("Apple devices: hvc1"), qPrintable(wants));
        QVERIFY2(wants.contains("DivX players: a re-encode to MPEG-4 Part 2 in AVI"), qPrintable(wants));
        Mp4Options profile5;
        profile5.Entries = {
            VisualEntry("dvhe", {Box("hvcC", Hvcc({Vps(), Sps(), Pps()})), Box("dvcC", DolbyRecord(5, 6, 0))})};
        Open(Put("profile5.mp4", MakeMp4(profile5)));
        QCOMPARE(items(), QStringList{"dvh1"});
        QVERIFY(form->Label1->Widget()->toolTip().contains("Apple devices: dvh1"));
    }

    // A code of another bitstream than the first frame's is written only
    // on "Yes"; "No" is the default and writes nothing.
    void aCodeOfAnotherBitstreamIsWrittenOnlyOnYes()
    {
        const std::string avi = dir->File("mpeg4.avi");
        if (std::system(("ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=10 -t 0.3 "
                         "-c:v mpeg4 -vtag DIVX '" +
                         avi + "'")
                            .c_str()) != 0)
            QSKIP("ffmpeg cannot make an MPEG-4 AVI here (Debian package ffmpeg)");
        const auto before = fixtures::ReadFile(avi);
        Open(QString::fromStdString(avi));
        QVERIFY(form->ComboBox1->Widget()->toolTip().contains("MPEG-4 Part 2"));
        form->ComboBox1->SetText("H264");
        auto seen = AnswerNextBox(QMessageBox::No);
        QTest::mouseClick(form->Button2->Widget(), Qt::LeftButton);
        QCOMPARE(seen->icon, QMessageBox::Question);
        QCOMPARE(seen->preselected, QMessageBox::No);
        QVERIFY2(seen->text.contains("H264"), qPrintable(seen->text));
        QVERIFY(fixtures::ReadFile(avi) == before);

        seen = AnswerNextBox(QMessageBox::Yes);
        const auto done = AnswerNextBox();
        QTest::mouseClick(form->Button2->Widget(), Qt::LeftButton);
        QTRY_COMPARE(done->text, QString("Done!"));
        QCOMPARE(fixtures::DiffOffsets(before, fixtures::ReadFile(avi)).size(), 4u);
        // XVID is of the stream's own family: no question.
        form->ComboBox1->SetText("XVID");
        const auto plain = AnswerNextBox();
        QTest::mouseClick(form->Button2->Widget(), Qt::LeftButton);
        QCOMPARE(plain->text, QString("Done!"));
    }

    void cancelledDialogChangesNothing()
    {
        Open(Put("a.avi", fixtures::MakeAvi("DIVX", "DX50")));
        ChooseInDialog(std::nullopt);
        form->Button1->Click();
        QCOMPARE(Q(form->Edit1->Text()), QString("a.avi"));
        QCOMPARE(Q(form->ComboBox1->Text()), QString("DX50"));
    }

    void refusedFileShowsAnErrorAndKeepsTheLoadedOne()
    {
        const QString avi = Put("a.avi", fixtures::MakeAvi("DIVX", "DX50"));
        Open(avi);
        const QString bad = Put("bad.avi", fixtures::Bytes(100, 'x'));
        const auto seen = AnswerNextBox();
        Open(bad);
        QCOMPARE(seen->icon, QMessageBox::Critical);
        QVERIFY(seen->text.contains(bad));
        QVERIFY(seen->text.contains("has not been modified"));
        QCOMPARE(Q(form->Edit1->Text()), QString("a.avi"));
        QCOMPARE(Q(form->ComboBox1->Text()), QString("DX50"));
        QCOMPARE(QString::fromStdString(Form1->Header.FilePath), avi);
        QCOMPARE(fixtures::ReadFile(bad.toStdString()), fixtures::Bytes(100, 'x'));
    }

    void aNameThatLooksLikeMarkupIsShownAsItIs()
    {
        const QString bad = Put("<h1>Done!<!--.avi", fixtures::Bytes(100, 'x'));
        const auto seen = AnswerNextBox();
        Open(bad);
        QCOMPARE(seen->icon, QMessageBox::Critical);
        QCOMPARE(seen->format, Qt::PlainText);
        QVERIFY(seen->text.contains(bad));
        QVERIFY(seen->text.contains("has not been modified"));
    }

    void fileGivenAtStartIsLoadedOnceShown()
    {
        // A name that is not UTF-8: the bytes reach the core as they are.
        const std::string path = dir->File("clip\xff.avi");
        fixtures::WriteFile(path, fixtures::MakeAvi("DIVX", "DX50"));
        form->OpenFileWhenShown(path);
        QCOMPARE(Q(form->ComboBox1->Text()), QString()); // not before the window is up
        QTRY_COMPARE(Q(form->ComboBox1->Text()), QString("DX50"));
        QCOMPARE(Q(form->ComboBox2->Text()), QString("DIVX"));
        QCOMPARE(Q(form->Edit1->Text()), QString("clip\uFFFD.avi"));
        QCOMPARE(Form1->Header.FilePath, path);
    }

    void refusedFileGivenAtStartShowsTheErrorBoxOverAnEmptyWindow()
    {
        const QString bad = Put("bad.avi", fixtures::Bytes(100, 'x'));
        const auto seen = AnswerNextBox();
        form->OpenFileWhenShown(bad.toStdString());
        QTRY_COMPARE(seen->icon, QMessageBox::Critical);
        QVERIFY(seen->text.contains(bad));
        QVERIFY(form->Widget()->isVisible());
        QCOMPARE(Q(form->Edit1->Text()), QString());
        QVERIFY(!form->Button2->Enabled());
    }

    void commandLineGivesTheFilesAsBytes()
    {
        using A = TCommandLine::TAction;
        const std::string folder = dir->Path().string();
        const struct {
            std::vector<const char*> args;
            A action;
            std::vector<std::string> files;
            std::optional<std::string> player;
            bool many;
        } cases[] = {
            {{"velmora"}, A::Run, {}, {}, false},
            {{"velmora", "a\xff.avi"}, A::Run, {"a\xff.avi"}, {}, false},
            {{"velmora", "--", "--help"}, A::Run, {"--help"}, {}, false},
            {{"velmora", "-"}, A::Run, {"-"}, {}, false},
            {{"velmora", "a.avi", "b.avi"}, A::Run, {"a.avi", "b.avi"}, {}, true},
            {{"velmora", "hls/master.m3u8"}, A::Run, {"hls/master.m3u8"}, {}, true},
            {{"velmora", folder.c_str()}, A::Run, {folder}, {}, true},
            {{"velmora", "--for", "apple", "a.mp4"}, A::Run, {"a.mp4"}, "apple", true},
            {{"velmora", "a.avi", "--for=divx"}, A::Run, {"a.avi"}, "divx", true},
            {{"velmora", "--for", "tv", "a.avi"}, A::UnknownPlayer, {}, {}, false},
            {{"velmora", "a.avi", "--for"}, A::NeedsValue, {}, {}, false},
            {{"velmora", "a.avi", "--help"}, A::Help, {}, {}, false},
            {{"velmora", "--version"}, A::Version, {}, {}, false},
            {{"velmora", "--open", "a.avi"}, A::Unknown, {}, {}, false},
        };
        for (const auto& c : cases) {
            std::vector<char*> argv;
            for (const char* arg : c.args)
                argv.push_back(const_cast<char*>(arg));
            const TCommandLine line = ParseCommandLine(int(argv.size()), argv.data());
            QCOMPARE(line.Action, c.action);
            if (c.action != A::Run)
                continue;
            QCOMPARE(line.Files, c.files);
            QCOMPARE(line.Player, c.player);
            QCOMPARE(line.ForManyFiles(), c.many);
        }
    }

    void dropOfOneFileAnywhereLoadsIt()
    {
        const QString avi = Put("a.avi", fixtures::MakeAvi("DIVX", "DX50"));
        QWidget* const places[] = {Box(*form->ComboBox1)->lineEdit(),
                                   Box(*form->ComboBox2)->lineEdit(),
                                   form->ComboBox1->Widget(),
                                   form->Edit1->Widget(),
                                   form->Label1->Widget(),
                                   form->Button2->Widget()};
        for (QWidget* place : places)
            QCOMPARE(DropReceiver(place), form->Widget()); // no control takes a drop itself
        // A drop carries a URL; its percent-encoded bytes are the name's bytes.
        const std::string odd = dir->File("b\xe9.avi");
        fixtures::WriteFile(odd, fixtures::MakeAvi("XVID", "MP43"));
        DropOn(Box(*form->ComboBox2)->lineEdit(),
               Urls({QUrl("file://" + QString(QByteArray::fromStdString(odd).toPercentEncoding("/")))}));
        QCOMPARE(Form1->Header.FilePath, odd);
        QCOMPARE(Q(form->ComboBox1->Text()), QString("MP43"));
        DropOn(form->Edit1->Widget(), Urls({QUrl::fromLocalFile(avi)}));
        QCOMPARE(Q(form->Edit1->Text()), QString("a.avi"));
        QCOMPARE(Q(form->ComboBox1->Text()), QString("DX50"));
        QCOMPARE(Q(form->OpenDialog1->StartFolder()), QString::fromStdString(dir->Path().string()));
    }

    // Several files, or one folder, open the window for many files; the main
    // window keeps the file it has.
    void dropOfSeveralFilesOrAFolderOpensTheManyFilesWindow()
    {
        const QString avi = Put("a.avi", fixtures::MakeAvi("DIVX", "DX50"));
        const QString other = Put("b.avi", fixtures::MakeAvi("XVID", "XVID"));
        Open(avi);
        const struct {
            QMimeData* data;
            const char* title;
        } drops[] = {
            {Urls({QUrl::fromLocalFile(other), QUrl::fromLocalFile(avi)}), "Velmora – 2 files"},
            {Urls({QUrl::fromLocalFile(QString::fromStdString(dir->Path().string()))}), "Velmora – 2 files"},
        };
        for (const auto& drop : drops) {
            DropOn(Box(*form->ComboBox1)->lineEdit(), drop.data);
            const auto opened = [] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* many = dynamic_cast<ManyFilesWindow*>(top); many && many->isVisible())
                        return many;
                return static_cast<ManyFilesWindow*>(nullptr);
            };
            QTRY_VERIFY_WITH_TIMEOUT(opened(), 30000);
            QTRY_COMPARE_WITH_TIMEOUT(opened()->windowTitle(), QString(drop.title), 30000);
            QTRY_COMPARE_WITH_TIMEOUT(opened()->Model().CountRead(), std::size_t(2), 30000);
            opened()->close();
            QTRY_VERIFY_WITH_TIMEOUT(!opened(), 30000);
            QCOMPARE(QString::fromStdString(Form1->Header.FilePath), avi);
        }
    }

    void dropOfTextChangesNothing()
    {
        const QString avi = Put("a.avi", fixtures::MakeAvi("DIVX", "DX50"));
        const QString other = Put("b.avi", fixtures::MakeAvi("XVID", "XVID"));
        Open(avi);
        const auto before = fixtures::ReadFile(avi.toStdString());
        const struct {
            QMimeData* data;
            const char* said;
        } drops[] = {
            {Text("file"), "Only a file on this computer"},
            {Text(other), "Only a file on this computer"},
            {Urls({QUrl("https://example.org/b.avi")}), "Only a file on this computer"},
            {Urls({QUrl("file://elsewhere/" + other)}), "Only a file on this computer"},
        };
        for (const auto& drop : drops) {
            const auto seen = AnswerNextBox();
            DropOn(Box(*form->ComboBox1)->lineEdit(), drop.data);
            QTRY_VERIFY(!seen->text.isEmpty());
            QVERIFY2(seen->text.startsWith(drop.said), qPrintable(seen->text));
            QCOMPARE(seen->icon, QMessageBox::Critical);
            QCOMPARE(Q(form->ComboBox1->Text()), QString("DX50"));
            QCOMPARE(Q(form->ComboBox2->Text()), QString("DIVX"));
            QCOMPARE(QString::fromStdString(Form1->Header.FilePath), avi);
        }
        QCOMPARE(fixtures::ReadFile(avi.toStdString()), before);
    }

    // A folder of five: three MP4 files to change for Apple devices (one in a
    // folder below, one with a name that looks like markup), one right
    // already, an AVI that needs a remux; a text file that is not listed.
    void aFolderOfFiveIsListedAppliedWithEnterAndUndone()
    {
        namespace mp4 = fixtures::mp4;
        const StateHomeAt state(dir->File("state"));
        std::filesystem::create_directories(dir->Path() / "films" / "sub");
        mp4::Mp4Options ready, quickTime;
        ready.Entries = {mp4::HevcEntry("hvc1")};
        quickTime.Brand = "qt  ";
        const struct {
            const char* name;
            fixtures::Bytes bytes;
            const char* becomes;
            bool changes;
        } files[] = {
            {"films/<b>a<i>.mp4", mp4::MakeMp4(), "hvc1", true},
            {"films/b.mp4", mp4::MakeMp4(ready), "right already", false},
            {"films/c.avi", fixtures::MakeAvi("XVID", "XVID"), "no: needs a remux to MP4", false},
            {"films/sub/d.mov", mp4::MakeMp4(quickTime), "hvc1", true},
            {"films/sub/e.m4v", mp4::MakeMp4(), "hvc1", true},
        };
        fixtures::WriteFile(dir->File("films/notes.txt"), fixtures::MakeAvi("XVID", "XVID"));
        for (const auto& f : files)
            fixtures::WriteFile(dir->File(f.name), f.bytes);

        ManyFilesWindow window({dir->File("films")}, std::nullopt);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ManyFilesModel& model = window.Model();
        QTRY_COMPARE_WITH_TIMEOUT(model.CountRead(), std::size_t(5), 30000);
        QCOMPARE(window.windowTitle(), QString("Velmora – 5 files"));
        QCOMPARE(window.ForBox().currentText(), QString("Apple devices")); // MP4 files are listed
        const auto cell = [&](int row, int column) { return model.index(row, column).data().toString(); };
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(cell(i, ManyFilesModel::File), QString(files[i].name)); // plain text, markup and all
            QCOMPARE(cell(i, ManyFilesModel::Becomes), QString(files[i].becomes));
        }
        const auto name = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
        QCOMPARE(name(window.findChild<QTableView*>()), QString("Files"));
        QCOMPARE(name(&window.ApplyButton()), QString("Apply"));
        QCOMPARE(name(&window.UndoButton()), QString("Undo"));
        QVERIFY(!window.UndoButton().isEnabled());

        // Enter applies, wherever the focus is.
        window.findChild<QTableView*>()->setFocus();
        const auto applied = AnswerNextBox();
        QTest::keyClick(window.findChild<QTableView*>(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!applied->text.isEmpty(), 30000);
        QCOMPARE(applied->text, QString("Apply: 3 of 3 changed."));
        QTRY_VERIFY_WITH_TIMEOUT(!window.Busy(), 30000);
        for (int i = 0; i < 5; ++i) {
            const auto now = fixtures::ReadFile(dir->File(files[i].name));
            if (!files[i].changes) {
                QCOMPARE(now, files[i].bytes);
                QCOMPARE(cell(i, ManyFilesModel::Result), QString());
                continue;
            }
            // The same bytes as velmora-cli writes for the same change.
            const std::string copy = dir->File("copy");
            fixtures::WriteFile(copy, files[i].bytes);
            QCOMPARE(std::system(("'" VELMORA_CLI "' set -q --no-journal --used hvc1 '" + copy + "'").c_str()), 0);
            QCOMPARE(now, fixtures::ReadFile(copy));
            QVERIFY(now != files[i].bytes);
            QCOMPARE(cell(i, ManyFilesModel::Result), QString("changed hev1 → hvc1"));
            QCOMPARE(cell(i, ManyFilesModel::Code), QString("hvc1"));
            QCOMPARE(cell(i, ManyFilesModel::Becomes), QString("right already"));
        }
        QVERIFY(!window.JournalPath().empty());
        QCOMPARE(JournalsIn(dir->File("state")).size(), 1);

        const auto undone = AnswerNextBox();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_U, Qt::AltModifier); // the button's mnemonic
        QTRY_VERIFY_WITH_TIMEOUT(!undone->text.isEmpty(), 30000);
        QCOMPARE(undone->text, QString("Undo: 3 of 3 changed."));
        QVERIFY(!window.UndoButton().isEnabled()); // nothing is left to put back
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(fixtures::ReadFile(dir->File(files[i].name)), files[i].bytes);
            QCOMPARE(cell(i, ManyFilesModel::Result), QString(files[i].changes ? "put back" : ""));
            QCOMPARE(cell(i, ManyFilesModel::Becomes), QString(files[i].becomes));
        }
    }

    // A file listed and read, then swapped for a link to a file outside, or
    // for another file, or its folder for a link to a folder outside, before
    // Apply: the row's file is opened from the walked folder through no link
    // and must be the very one its row read, so none of them is written.
    void applyChangesOnlyTheFilesItsRowsRead()
    {
        const StateHomeAt state(dir->File("state"));
        std::filesystem::create_directories(dir->Path() / "f" / "sub");
        std::filesystem::create_directories(dir->Path() / "outside");
        const auto xvid = fixtures::MakeAvi("XVID", "XVID");
        for (const char* name : {"f/a.avi", "f/b.avi", "f/c.avi", "f/sub/d.avi", "outside/o.avi", "outside/d.avi"})
            fixtures::WriteFile(dir->File(name), xvid);
        ManyFilesWindow window({dir->File("f")}, "divx");
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(window.Model().CountRead(), std::size_t(4), 30000);
        std::filesystem::rename(dir->File("f/sub"), dir->File("f/sub.real"));
        std::filesystem::create_directory_symlink("../outside", dir->File("f/sub"));
        std::filesystem::remove(dir->File("f/b.avi"));
        std::filesystem::create_symlink("../outside/o.avi", dir->File("f/b.avi"));
        fixtures::WriteFile(dir->File("f/new.avi"), xvid);
        std::filesystem::rename(dir->File("f/new.avi"), dir->File("f/c.avi"));
        const auto applied = AnswerNextBox();
        window.Apply();
        QTRY_VERIFY_WITH_TIMEOUT(!applied->text.isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!window.Busy(), 30000);
        QVERIFY2(applied->text.startsWith("Apply: 1 of 4 changed."), qPrintable(applied->text));
        QVERIFY(fixtures::ReadFile(dir->File("f/a.avi")) != xvid);
        for (const char* name : {"outside/o.avi", "outside/d.avi", "f/c.avi", "f/sub.real/d.avi"})
            QCOMPARE(fixtures::ReadFile(dir->File(name)), xvid);
        const auto result = [&](int row) {
            return window.Model().index(row, ManyFilesModel::Result).data().toString();
        };
        QVERIFY2(result(1).contains("replaced by a symbolic link"), qPrintable(result(1)));
        QVERIFY2(result(2).contains("Another file now has its name."), qPrintable(result(2)));
        QVERIFY2(result(3).contains("f/sub\" on its way is a symbolic link"), qPrintable(result(3)));
    }

    // A file of two names (the library's and a torrent client's) is passed
    // over as velmora-cli's walk passes over it; a file of one name changes.
    void aFileWithOtherNamesIsNotChanged()
    {
        const StateHomeAt state(dir->File("state"));
        std::filesystem::create_directories(dir->Path() / "library");
        const fixtures::Bytes bytes = fixtures::mp4::MakeMp4();
        fixtures::WriteFile(dir->File("library/one.mp4"), bytes);
        fixtures::WriteFile(dir->File("seeding.mp4"), bytes);
        std::filesystem::create_hard_link(dir->File("seeding.mp4"), dir->File("library/two.mp4"));

        ManyFilesWindow window({dir->File("library")}, std::nullopt);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ManyFilesModel& model = window.Model();
        QTRY_COMPARE_WITH_TIMEOUT(model.CountRead(), std::size_t(2), 30000);
        QCOMPARE(model.index(0, ManyFilesModel::Becomes).data().toString(), QString("hvc1"));
        QCOMPARE(model.index(1, ManyFilesModel::Becomes).data().toString(),
                 QString("no: it has 2 names (hard links), and a change would change it under every one"));
        const auto applied = AnswerNextBox();
        QTest::mouseClick(&window.ApplyButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!applied->text.isEmpty(), 30000);
        QCOMPARE(applied->text, QString("Apply: 1 of 1 changed."));
        QTRY_VERIFY_WITH_TIMEOUT(!window.Busy(), 30000);
        QVERIFY(fixtures::ReadFile(dir->File("library/one.mp4")) != bytes);
        QCOMPARE(fixtures::ReadFile(dir->File("seeding.mp4")), bytes);
    }

    // A package in the folder is one row, its init segment none; Apply
    // changes it whole, with the bytes velmora-cli writes, and Undo puts
    // every file back.
    void aPackageIsOneRowChangedWholeAndUndone()
    {
        namespace mp4 = fixtures::mp4;
        const StateHomeAt state(dir->File("state"));
        std::filesystem::create_directories(dir->Path() / "pkg");
        std::filesystem::create_directories(dir->Path() / "copy");
        const auto files = PackageOf({}, "hev1.1.6.L93.B0");
        for (const auto& [name, bytes] : files) {
            fixtures::WriteFile(dir->File("pkg/" + name), bytes);
            fixtures::WriteFile(dir->File("copy/" + name), bytes);
        }
        ManyFilesWindow window({dir->File("pkg")}, std::string("apple"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ManyFilesModel& model = window.Model();
        QTRY_COMPARE_WITH_TIMEOUT(model.CountRead(), std::size_t(1), 30000);
        QCOMPARE(model.Count(), std::size_t(1));
        const auto cell = [&](int column) { return model.index(0, column).data().toString(); };
        QCOMPARE(cell(ManyFilesModel::File), QString("pkg/master.m3u8 (package; playlists: 2, init segments: 1)"));
        QCOMPARE(cell(ManyFilesModel::Code), QString("hev1"));
        QCOMPARE(cell(ManyFilesModel::Becomes), QString("hvc1"));

        const auto applied = AnswerNextBox();
        QTest::keyClick(window.findChild<QTableView*>(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!applied->text.isEmpty(), 30000);
        QCOMPARE(applied->text, QString("Apply: 1 of 1 changed."));
        QTRY_VERIFY_WITH_TIMEOUT(!window.Busy(), 30000);
        QCOMPARE(cell(ManyFilesModel::Result), QString("changed hev1 → hvc1"));
        QCOMPARE(
            std::system(
                ("'" VELMORA_CLI "' set -q --no-journal --for apple '" + dir->File("copy/master.m3u8") + "'").c_str()),
            0);
        for (const auto& [name, bytes] : files)
            QCOMPARE(fixtures::ReadFile(dir->File("pkg/" + name)), fixtures::ReadFile(dir->File("copy/" + name)));
        QVERIFY(fixtures::ReadFile(dir->File("pkg/init.mp4")) != files.at("init.mp4"));

        const auto undone = AnswerNextBox();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_U, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!undone->text.isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!window.Busy(), 30000);
        for (const auto& [name, bytes] : files)
            QCOMPARE(fixtures::ReadFile(dir->File("pkg/" + name)), bytes);
        QCOMPARE(cell(ManyFilesModel::Code), QString("hev1"));
        QCOMPARE(cell(ManyFilesModel::Becomes), QString("hvc1"));
    }

    // Becomes shows what Apply writes: a file's every track its own code; a
    // package, right in its init segment, whose master lacks what Apple's
    // players read, a change, as velmora-cli makes it.
    void becomesIsWhatApplyWrites()
    {
        namespace mp4 = fixtures::mp4;
        const StateHomeAt state(dir->File("state"));
        mp4::Mp4Options tracks, right;
        tracks.MoreVideo = {{mp4::AvcEntry("avc3")}};
        right.Entries = {mp4::HevcEntry("hvc1", mp4::Hvcc({mp4::Vps(), mp4::Sps(), mp4::Pps()}, true))};
        std::map<std::string, fixtures::Bytes> files{{"two.mp4", mp4::MakeMp4(tracks)}};
        for (const auto& [name, bytes] : PackageOf(right, "hvc1.1.6.L93.B0"))
            files["pkg/" + name] = bytes;
        for (const char* top : {"w", "copy"}) {
            std::filesystem::create_directories(dir->Path() / top / "pkg");
            for (const auto& [name, bytes] : files)
                fixtures::WriteFile(dir->File(std::string(top) + "/" + name), bytes);
        }
        ManyFilesWindow window({dir->File("w")}, std::string("apple"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ManyFilesModel& model = window.Model();
        QTRY_COMPARE_WITH_TIMEOUT(model.CountRead(), std::size_t(2), 30000);
        const auto cell = [&](int row, int column) { return model.index(row, column).data().toString(); };
        QCOMPARE(cell(0, ManyFilesModel::Code), QString("hvc1"));
        QCOMPARE(cell(0, ManyFilesModel::Becomes),
                 QString("hvc1, its variants' lines get what Apple's players read besides the code"));
        QCOMPARE(cell(1, ManyFilesModel::Becomes), QString("hvc1, avc1"));

        const auto applied = AnswerNextBox();
        window.Apply();
        QTRY_VERIFY_WITH_TIMEOUT(!applied->text.isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!window.Busy(), 30000);
        QCOMPARE(applied->text, QString("Apply: 2 of 2 changed."));
        const std::string cli = "'" VELMORA_CLI "' set -q --no-journal --for apple '";
        for (const char* target : {"copy/two.mp4", "copy/pkg/master.m3u8"})
            QCOMPARE(std::system((cli + dir->File(target) + "'").c_str()), 0);
        const std::set<std::string> changed = {"two.mp4", "pkg/master.m3u8"};
        for (const auto& [name, bytes] : files) {
            const auto now = fixtures::ReadFile(dir->File("w/" + name));
            QCOMPARE(now, fixtures::ReadFile(dir->File("copy/" + name)));
            QVERIFY2((now != bytes) == changed.contains(name), name.c_str());
        }
        QCOMPARE(cell(0, ManyFilesModel::Becomes), QString("right already"));
        QCOMPARE(cell(1, ManyFilesModel::Becomes), QString("right already"));
    }

    // Every mnemonic of the many-files window is its own, in every language:
    // two controls on one letter would take turns at the focus instead.
    void manyFilesMnemonicsAreDistinctInEveryLanguage()
    {
        for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::German), QLocale(QLocale::French)}) {
            const InLanguage language(locale);
            ManyFilesWindow window({}, std::nullopt);
            QStringList letters;
            for (QWidget* w : window.findChildren<QWidget*>()) {
                const auto* label = qobject_cast<QLabel*>(w);
                const auto* button = qobject_cast<QAbstractButton*>(w);
                const QString text = label ? label->text() : button ? button->text() : QString();
                if (const qsizetype at = text.indexOf('&'); at >= 0 && at + 1 < text.size())
                    letters << text.mid(at + 1, 1).toLower();
            }
            QCOMPARE(letters.size(), 6); // For, used, descr, Apply, Undo, Close
            QCOMPARE(QSet<QString>(letters.begin(), letters.end()).size(), letters.size());
        }
    }

    // More files than one batch of rows: each row holds its own file's codes.
    void rowsOfManyBatchesEachHoldTheirOwnFile()
    {
        std::filesystem::create_directories(dir->Path() / "many");
        const char* codes[] = {"XVID", "DIVX", "DX50"};
        constexpr int kFiles = 700;
        for (int i = 0; i < kFiles; ++i)
            fixtures::WriteFile(dir->File(QString("many/%1.avi").arg(i, 4, 10, QChar('0')).toStdString()),
                                fixtures::MakeAvi("XVID", codes[i % 3]));
        ManyFilesWindow window({dir->File("many")}, std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(window.Model().CountRead(), std::size_t(kFiles), 60000);
        for (int i = 0; i < kFiles; ++i)
            QCOMPARE(window.Model().index(i, ManyFilesModel::Code).data().toString(),
                     QString(codes[i % 3]) + " / XVID");
    }

    // Apply stays disabled while files are still being read, though the rows
    // read so far would change, and is enabled once the last is read.
    void applyWaitsForEveryFileToBeRead()
    {
        std::filesystem::create_directories(dir->Path() / "reading");
        constexpr int kFiles = 700; // several batches of rows
        for (int i = 0; i < kFiles; ++i)
            fixtures::WriteFile(dir->File(QString("reading/%1.avi").arg(i).toStdString()),
                                fixtures::MakeAvi("DIVX", "XVID"));
        ManyFilesWindow window({dir->File("reading")}, std::nullopt);
        int seenWhileReading = 0;
        bool enabledWhileReading = window.ApplyButton().isEnabled();
        QObject::connect(&window.Model(), &QAbstractItemModel::dataChanged, [&] {
            if (window.Model().CountRead() < window.Model().Count()) {
                ++seenWhileReading;
                enabledWhileReading = enabledWhileReading || window.ApplyButton().isEnabled();
            }
        });
        QTRY_COMPARE_WITH_TIMEOUT(window.Model().CountRead(), std::size_t(kFiles), 60000);
        QVERIFY(seenWhileReading > 1);
        QVERIFY(!enabledWhileReading);
        QVERIFY(window.ApplyButton().isEnabled()); // DivX players: XVID becomes DX50
    }

    // Closing during Apply finishes the files in hand and begins no other:
    // each file is wholly old or wholly new, and each new one is in the
    // journal; the window closes once they are done.
    void closingDuringApplyFinishesTheFilesInHand()
    {
        const StateHomeAt state(dir->File("state"));
        std::filesystem::create_directories(dir->Path() / "many");
        const auto before = fixtures::MakeAvi("DIVX", "XVID");
        constexpr int kFiles = 400;
        for (int i = 0; i < kFiles; ++i)
            fixtures::WriteFile(dir->File(QString("many/%1.avi").arg(i).toStdString()), before);
        ManyFilesWindow window({dir->File("many")}, std::nullopt);
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(window.Model().CountRead(), std::size_t(kFiles), 60000);
        QVERIFY(window.ApplyButton().isEnabled()); // DivX players: XVID becomes DX50
        // On a fast machine every file may land before the close: the box
        // that then closes the Apply is answered, so the wait goes on.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        answer.start(10);
        window.Apply();
        const auto landed = [&] {
            for (int i = 0; i < kFiles; ++i)
                if (!window.Model().Row(std::size_t(i)).Result.empty())
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(landed(), 60000); // closed with files in flight
        window.close();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 60000);
        QVERIFY(!window.Busy());
        const std::string journal = window.JournalPath();
        std::set<std::string> journaled;
        if (const auto read = velmora::ReadJournal(journal)) {
            QCOMPARE(read->Command, std::string("velmora (window for many files)"));
            for (const velmora::JournalEntry& entry : read->Entries)
                journaled.insert(entry.Path);
        }
        std::set<std::string> changed;
        for (int i = 0; i < kFiles; ++i) {
            const std::string path = window.Model().Row(std::size_t(i)).Path;
            const auto now = fixtures::ReadFile(path);
            if (now == before)
                continue;
            QCOMPARE(fixtures::TagAt(now, 188), std::string("DX50"));
            QCOMPARE(fixtures::TagAt(now, 112), std::string("divx"));
            QCOMPARE(now.size(), before.size());
            changed.insert(path);
        }
        QVERIFY(!changed.empty());
        QCOMPARE(changed, journaled);
    }

    // A folder with no video file: said so, DivX players chosen, nothing to apply.
    void aFolderWithoutVideoFilesSaysSo()
    {
        std::filesystem::create_directories(dir->Path() / "none");
        fixtures::WriteFile(dir->File("none/notes.txt"), fixtures::MakeAvi("XVID", "XVID"));
        ManyFilesWindow window({dir->File("none")}, std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), QString("Velmora – 0 files"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!window.Busy(), 30000);
        QCOMPARE(window.findChild<QLabel*>("status")->text(), QString("No video files were found."));
        QCOMPARE(window.ForBox().currentText(), QString("DivX players"));
        QVERIFY(!window.ApplyButton().isEnabled());
        QVERIFY(!window.UndoButton().isEnabled());
        QCOMPARE(window.Model().Count(), std::size_t(0));
    }

    // "Code:" with codes typed: each field the file has gets its code; a code
    // of another bitstream than the stream's is refused, not written.
    void typedCodesPlanEachFile()
    {
        const struct {
            const char* name;
            fixtures::Bytes bytes;
        } files[] = {
            {"a.avi", fixtures::MakeAvi("DIVX", "DX50")},
            {"b.avi", fixtures::MakeAvi("XVID", "XVID")},
            {"c.mp4", fixtures::mp4::MakeMp4()},
        };
        std::vector<std::string> paths;
        for (const auto& f : files) {
            fixtures::WriteFile(dir->File(f.name), f.bytes);
            paths.push_back(dir->File(f.name));
        }
        ManyFilesWindow window(paths, "divx");
        ManyFilesModel& model = window.Model();
        QTRY_COMPARE_WITH_TIMEOUT(model.CountRead(), std::size_t(3), 30000);
        QCOMPARE(window.windowTitle(), QString("Velmora – 3 files"));
        QCOMPARE(window.ForBox().currentText(), QString("DivX players")); // as asked, MP4 or not
        window.ForBox().setCurrentIndex(window.ForBox().findText("Code:"));
        emit window.ForBox().activated(window.ForBox().currentIndex());
        auto* used = window.findChild<QLineEdit*>();
        QVERIFY(used->isEnabled());
        used->setText("XVID");
        const auto plan = [&](int row) { return model.Row(std::size_t(row)).Plan; };
        QCOMPARE(plan(0).Result, velmora::Outcome::Change);
        QCOMPARE(plan(0).Codes.Used, velmora::TextToCode("XVID"));
        QCOMPARE(plan(1).Result, velmora::Outcome::Right);
        QCOMPARE(plan(2).Result, velmora::Outcome::Refuse); // XVID names MPEG-4 Part 2, the stream is HEVC
        QVERIFY(model.index(2, ManyFilesModel::Becomes).data().toString().startsWith("no: "));
    }

    void typedCodesAreWrittenAsTyped()
    {
        const QString avi = Put("a.avi", fixtures::MakeAvi("DIVX", "DX50"));
        Open(avi);
        TypeAndLeave(*form->ComboBox1, "xvid", form->Button3->Widget());
        TypeAndLeave(*form->ComboBox2, "DX5", form->Button3->Widget());
        QCOMPARE(Q(form->ComboBox1->Text()), QString("xvid"));
        QCOMPARE(Q(form->ComboBox2->Text()), QString("DX5"));
        const auto seen = AnswerNextBox();
        form->Button2->Click();
        QCOMPARE(seen->text, QString("Done!"));
        auto bytes = fixtures::ReadFile(avi.toStdString());
        QCOMPARE(fixtures::TagAt(bytes, 188), std::string("xvid"));
        QCOMPARE(fixtures::TagAt(bytes, 112), std::string("DX5\0", 4));

        // Picking from the list gives the item.
        Box(*form->ComboBox1)->setCurrentIndex(2);
        QCOMPARE(Q(form->ComboBox1->Text()), QString("DX50"));
    }

    void boxesTheUserLeftAloneWriteBackTheLoadedBytes()
    {
        // "xvid" matches the item "XVID" but for case; "DI" is a code whose
        // last two bytes are zero.
        const QString avi = Put("a.avi", fixtures::MakeAvi(std::string_view("DI\0\0", 4), "xvid"));
        Open(avi);
        const auto before = fixtures::ReadFile(avi.toStdString());
        for (const TComboBox* box : {form->ComboBox1.get(), form->ComboBox2.get()}) {
            Box(*box)->setFocus();
            QApplication::processEvents();
            form->Button3->Widget()->setFocus();
            QApplication::processEvents();
        }
        QCOMPARE(Q(form->ComboBox1->Text()), QString("xvid"));
        QCOMPARE(Q(form->ComboBox2->Text()), QString("DI"));
        const auto seen = AnswerNextBox();
        form->Button2->Click();
        QCOMPARE(seen->text, QString("Done!"));
        QCOMPARE(fixtures::ReadFile(avi.toStdString()), before);
    }

    void anEmptiedBoxIsRefusedAtApply()
    {
        const QString avi = Put("a.avi", fixtures::MakeAvi("DIVX", "DX50"));
        const auto before = fixtures::ReadFile(avi.toStdString());
        const struct {
            TComboBox* box;
            const char* name;
            const char* option;
        } cases[] = {{form->ComboBox1.get(), "\"FourCC used\"", "set --used ''"},
                     {form->ComboBox2.get(), "\"FourCC descr\"", "set --descr ''"}};
        for (const auto& c : cases) {
            Open(avi);
            TypeAndLeave(*c.box, "X", form->Button3->Widget());
            QTest::keyClick(Box(*c.box)->lineEdit(), Qt::Key_Backspace);
            QCOMPARE(c.box->Text(), std::string());
            const auto seen = AnswerNextBox();
            form->Button2->Click();
            QCOMPARE(seen->icon, QMessageBox::Critical);
            QVERIFY2(seen->text.contains(c.name) && seen->text.contains(c.option), qPrintable(seen->text));
            QVERIFY(seen->text.contains("has not been modified"));
            QCOMPARE(fixtures::ReadFile(avi.toStdString()), before);
        }
    }

    void aBoxEmptyAtLoadStillWritesItsBytes()
    {
        // An uncompressed AVI: its used code is four zero bytes.
        const QString avi = Put("a.avi", fixtures::MakeAvi("DIB ", std::string_view("\0\0\0\0", 4)));
        Open(avi);
        QCOMPARE(Q(form->ComboBox1->Text()), QString());
        const auto before = fixtures::ReadFile(avi.toStdString());
        const auto seen = AnswerNextBox();
        form->Button2->Click();
        QCOMPARE(seen->text, QString("Done!"));
        QCOMPARE(fixtures::ReadFile(avi.toStdString()), before);
    }

    void controlsCarryNamesForScreenReaders()
    {
        const struct {
            QWidget* widget;
            const char* name;
        } named[] = {{form->ComboBox1->Widget(), "FourCC used"},
                     {form->ComboBox2->Widget(), "FourCC descr"},
                     {form->Edit1->Widget(), "File"},
                     {form->Button1->Widget(), "Choose a file"}};
        for (const auto& n : named)
            QCOMPARE(AccessibleName(n.widget), QString(n.name));
        QCOMPARE(static_cast<QPushButton*>(form->Button1->Widget())->text(), QString("..."));
        QCOMPARE(static_cast<QLabel*>(form->Label1->Widget())->buddy(), form->ComboBox1->Widget());
        QCOMPARE(static_cast<QLabel*>(form->Label2->Widget())->buddy(), form->ComboBox2->Widget());
    }

    void germanLocaleGivesGermanTexts()
    {
        InstallTranslations(QLocale(QLocale::German, QLocale::Germany));
        TForm1 german;
        german.OnCreate();
        QCOMPARE(static_cast<QPushButton*>(german.Button2->Widget())->text(), QString("Anwenden"));
        const QString avi = Put("a.avi", fixtures::MakeAvi("DIVX", "DX50"));
        TOpenDialog::Runner = [avi](const std::string& filters) {
            [&] { QVERIFY(Q(filters).startsWith("Mediendateien (*.avi, *.ogm, *.mkv, *.mp4,")); }();
            return std::optional(S(avi));
        };
        german.Button1->Click();
        german.ComboBox1->SetText({});
        const auto seen = AnswerNextBox();
        german.Button2->Click();
        InstallTranslations(QLocale(QLocale::English));
        QVERIFY2(seen->text.startsWith("Die Codes wurden nicht in"), qPrintable(seen->text));
        QVERIFY(seen->text.contains("„FourCC verwendet“"));
        QVERIFY(seen->text.endsWith("Die Datei wurde nicht verändert."));
        QCOMPARE(seen->ok, QString("OK"));
    }

    void coreFailuresReadAsTheCoreWordsThemInEnglish()
    {
        using velmora::FailureStep;
        for (int step = int(FailureStep::None); step <= int(FailureStep::RepairCheck); ++step)
            for (bool system : {false, true})
                for (bool changed : {false, true}) {
                    velmora::Failure failure{velmora::FailureKind::IoError,
                                             system ? velmora::ErrnoSentence(EIO) : velmora::Literal("It is odd."),
                                             changed,
                                             false,
                                             system,
                                             FailureStep(step),
                                             "/a/Trailer \"final\".avi"};
                    QCOMPARE(SentenceText::Of(failure), velmora::FailureMessage(failure));
                }
    }

    void coreFailuresInGerman()
    {
        InstallTranslations(QLocale(QLocale::German, QLocale::Germany));
        const velmora::Failure locked{velmora::FailureKind::Locked,
                                      velmora::Say(velmora::SentenceId::LockedByOther),
                                      false,
                                      false,
                                      true,
                                      velmora::FailureStep::Open,
                                      "/a/b.avi"};
        const QString text = Q(SentenceText::Of(locked));
        InstallTranslations(QLocale(QLocale::English));
        QCOMPARE(text, QString("„/a/b.avi“ konnte nicht geöffnet werden.\n\nDer Grund: Ein anderes Programm hat "
                               "sie gesperrt.\n\nDie Datei wurde nicht verändert."));
    }

    void everyFailureTemplateIsTranslatedWithItsParameters()
    {
        for (const QLocale& locale : {QLocale(QLocale::German), QLocale(QLocale::French)}) {
            const InLanguage language(locale);
            for (const velmora::SentenceTemplate& row : velmora::SentenceTemplates()) {
                const QString translated = QCoreApplication::translate(velmora::SentenceContext, row.English);
                QVERIFY2(!translated.isEmpty() && translated != row.English,
                         qPrintable(locale.name() + ": " + row.English));
                QVERIFY2(Placeholders(translated) == Placeholders(row.English),
                         qPrintable(locale.name() + ": " + translated));
            }
        }
    }

    void aRefusedFileReadsWhollyInGerman()
    {
        const QString readOnly = Put("read-only.avi", fixtures::MakeAvi("DIVX", "DX50"));
        QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        fixtures::Bytes png(400, 0);
        const std::string_view signature("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
        std::copy(signature.begin(), signature.end(), png.begin());
        // A reason put together from pieces, each translated.
        const fixtures::Bytes shortStrh = fixtures::RiffAvi(
            {fixtures::List("hdrl",
                            {fixtures::Avih(), fixtures::List("strl", {fixtures::Chunk("strh", {'v', 'i', 'd', 's'}),
                                                                       fixtures::Strf("DX50")})}),
             fixtures::List("movi", {fixtures::Chunk("00dc", fixtures::Bytes(64, 0))})});
        const struct {
            QString path;
            const char* reason;
        } cases[] = {{readOnly, "Der Grund: Sie ist schreibgeschützt (`chmod u+w` darauf"},
                     {Put("short.avi", fixtures::Bytes(5, 'R')), "Die Datei ist zu kurz für eine Videodatei: Sie hat 5 "
                                                                 "Bytes"},
                     {Put("image.avi", png), "Es ist ein PNG-Bild; Velmora ändert nur die Codes von Dateien der "
                                             "Formate AVI, OGM, Matroska und MP4."},
                     {Put("short-strh.avi", shortStrh),
                      "Ihr Kopf ist beschädigt: Der Chunk \"strh\" bei Offset 100 ist zu "
                      "kurz."}};
        const InLanguage german(QLocale(QLocale::German, QLocale::Germany));
        for (const auto& c : cases) {
            const auto seen = AnswerNextBox();
            form->OpenFile(c.path.toStdString());
            QVERIFY2(seen->text.startsWith("„" + c.path + "“ konnte nicht geöffnet werden.\n\n"),
                     qPrintable(seen->text));
            QVERIFY2(seen->text.contains(c.reason), qPrintable(seen->text));
            QVERIFY2(seen->text.endsWith("\n\nDie Datei wurde nicht verändert."), qPrintable(seen->text));
            QVERIFY2(EnglishLeftIn(seen->text).isEmpty(), qPrintable(EnglishLeftIn(seen->text)));
        }
        QCOMPARE(EnglishLeftIn("Could not open \"x\".\n\nIt is odd."), QString("Could not open \""));
    }

    void captionsFitTheirControlsInEveryLanguage()
    {
        if (!QFontDatabase::families().contains("Liberation Sans Narrow"))
            QSKIP("Liberation Sans Narrow is not installed (Debian package fonts-liberation)");
        for (const QLocale& locale : {QLocale(QLocale::German), QLocale(QLocale::French)}) {
            InstallTranslations(locale);
            TForm1 translated;
            InstallTranslations(QLocale(QLocale::English));
            QVERIFY(static_cast<QPushButton*>(translated.Button3->Widget())->text() != "Close");
            for (const TLabel* label : {translated.Label1.get(), translated.Label2.get()}) {
                auto* widget = static_cast<QLabel*>(label->Widget());
                QVERIFY2(widget->sizeHint().width() <= widget->width(), qPrintable(widget->text()));
            }
            for (const TButton* button : {translated.Button2.get(), translated.Button3.get()}) {
                auto* widget = static_cast<QPushButton*>(button->Widget());
                QVERIFY2(widget->fontMetrics().horizontalAdvance(widget->text()) + 4 <= widget->width(),
                         qPrintable(widget->text()));
            }
        }
    }

    void dialogStartsWhereTheLastFileWas()
    {
        QSettings qt(QSettings::UserScope, "QtProject");
        qt.remove("FileDialog/lastVisited");
        qt.sync();
        QCOMPARE(Q(form->OpenDialog1->StartFolder()), QDir::homePath());
        qt.setValue("FileDialog/lastVisited", QUrl::fromLocalFile(QString::fromStdString(dir->Path().string())));
        qt.sync();
        QCOMPARE(Q(form->OpenDialog1->StartFolder()), QString::fromStdString(dir->Path().string()));
        // Refused or not, the file given last sets the folder.
        fixtures::TempDir other;
        const auto seen = AnswerNextBox();
        form->OpenFile(other.File("missing.avi"));
        QCOMPARE(seen->icon, QMessageBox::Critical);
        QCOMPARE(Q(form->OpenDialog1->StartFolder()), QString::fromStdString(other.Path().string()));
    }

    void namesShownWithReplacementCharactersAreMatchedToTheRealName()
    {
        const std::string folder = dir->Path().string();
        fixtures::WriteFile(folder + "/a\xff.avi", {});
        const auto one = FileSystemPath(folder + "/a\uFFFD.avi");
        QCOMPARE(one.Path, folder + "/a\xff.avi");
        // Two names that show alike: neither is taken for the other.
        fixtures::WriteFile(folder + "/a\xfe.avi", {});
        const auto two = FileSystemPath(folder + "/a\uFFFD.avi");
        QVERIFY(!two.Path);
        QVERIFY(Q(two.Problem).contains("More than one file"));
        QCOMPARE(FileSystemPath("/tmp/plain.avi").Path, std::string("/tmp/plain.avi"));
        QVERIFY(!FileSystemPath(std::string("/tmp/a\0b", 8)).Path);
    }

    void dropUrlsGiveLocalPathsAsBytes()
    {
        const struct {
            const char* url;
            std::optional<std::string> path;
        } cases[] = {
            {"file:///tmp/a%FFb.avi", "/tmp/a\xff"
                                      "b.avi"},
            {"file:///tmp/Trailer%20%22final%22.avi", "/tmp/Trailer \"final\".avi"},
            {"file://localhost/tmp/x.avi", "/tmp/x.avi"},
            {"file://otherhost/tmp/x.avi", std::nullopt},
            {"file:///tmp/a%00b.avi", std::nullopt},
            {"https://example.org/x.avi", std::nullopt},
        };
        for (const auto& c : cases)
            QCOMPARE(LocalFilePath(QUrl(c.url)), c.path);
    }

    void dialogFilterBecomesQtFilters()
    {
        QCOMPARE(QtNameFilters("Media files (*.avi, *.ogm)|*.avi;*.ogm|All files|*.*"),
                 QString("Media files (*.avi, *.ogm) (*.avi *.ogm);;All files (*)"));
    }

    void applicationTitleFollowsTheProgramName()
    {
        QCOMPARE(ApplicationTitleFor("/usr/bin/velmora"), std::string("velmora"));
        QCOMPARE(ApplicationTitleFor("/opt/VelMora.Bin.exe"), std::string("Velmora"));
        QCOMPARE(ApplicationTitleFor("x"), std::string("x"));
    }
};

int main(int argc, char* argv[])
{
    // Qt's own settings (the folder its dialogs were last in) in a folder of
    // the test's own.
    const fixtures::TempDir config;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.Path().string()));
    // The undo journals of the window's applies, likewise.
    const fixtures::TempDir state;
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(state.Path().string()));
    TApplication application(argc, argv);
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowTest.moc"
