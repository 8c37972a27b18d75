// The window's command line: the files given at start, as bytes, and the
// title taken from the program's name.

#include "WindowFixture.h"

using namespace windowtest;

// Checks how file names and options given at start reach the window. Two tests pass a path to the
// form that the fixture's init() has already shown, then let the event loop run until the load or
// its error box appears. The others call ParseCommandLine and ApplicationTitleFor directly and
// compare the results with fixed expectations.
class WindowCommandLineTest : public WindowFixture {
    Q_OBJECT

private slots:
    void fileGivenAtStartIsLoadedOnceShown()
    {
        // A name that is not UTF-8: the bytes reach the core as they are.
        const std::string path = dir->File("clip\xff.avi");
        fixtures::WriteFile(path, fixtures::MakeAvi("DIVX", "DX50"));
        // The load must wait for the event loop: the box is still empty right after this call, and
        // QTRY_COMPARE then processes events until the codec appears.
        form->OpenFileWhenShown(path);
        QCOMPARE(Q(form->ComboBox1->Text()), QString()); // not before the window is up
        QTRY_COMPARE(Q(form->ComboBox1->Text()), QString("DX50"));
        QCOMPARE(Q(form->ComboBox2->Text()), QString("DIVX"));
        // Only the shown name replaces the byte FF with U+FFFD; Header.FilePath must keep the
        // original byte.
        QCOMPARE(Q(form->Edit1->Text()), QString("clip\uFFFD.avi"));
        QCOMPARE(Form1->Header.FilePath, path);
    }

    void refusedFileGivenAtStartShowsTheErrorBoxOverAnEmptyWindow()
    {
        const QString bad = Put("bad.avi", fixtures::Bytes(100, 'x'));
        // Set up before the load, because the modal box blocks in its own event loop until this
        // timer presses OK.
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
        // Kept in a named variable because the table stores its c_str() pointer, which must stay
        // valid through the loop.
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
            // The cast only fits argv's type; these point to string literals, so the parser must
            // not write through them.
            for (const char* arg : c.args)
                argv.push_back(const_cast<char*>(arg));
            const TCommandLine line = ParseCommandLine(int(argv.size()), argv.data());
            QCOMPARE(line.Action, c.action);
            // Files, player and many are compared for Run only, so their values in the other rows
            // have no effect.
            if (c.action != A::Run)
                continue;
            QCOMPARE(line.Files, c.files);
            QCOMPARE(line.Player, c.player);
            QCOMPARE(line.ForManyFiles(), c.many);
        }
    }

    void applicationTitleFollowsTheProgramName()
    {
        QCOMPARE(ApplicationTitleFor("/usr/bin/velmora"), std::string("velmora"));
        // The folder goes, the name is cut at its first dot, and later capitals are lowered:
        // VelMora.Bin.exe gives Velmora.
        QCOMPARE(ApplicationTitleFor("/opt/VelMora.Bin.exe"), std::string("Velmora"));
        QCOMPARE(ApplicationTitleFor("x"), std::string("x"));
    }
};

// The caller owns the returned object; main() holds it in a unique_ptr.
QObject* MakeWindowCommandLineTest() { return new WindowCommandLineTest; }

#include "WindowCommandLineTest.moc"
