// The window for many files: a folder or several files dropped, listed,
// planned, applied and undone.

#include "WindowFixture.h"

using namespace windowtest;

// Runs the window for many files against real files in a temporary folder. A typical test writes
// fixture files, builds a ManyFilesWindow over their paths, waits until the model's CountRead
// reaches the expected number, checks the planned cells, then applies, and compares the bytes on
// disk with what velmora-cli makes of a copy. Reading, Apply and Undo go on while the event loop
// runs, so their results are awaited with a timeout, not read at once. AnswerNextBox has to be
// called before the action whose message box it answers, and StateHomeAt comes before the window
// so that the journal lands in the test's own folder.
class ManyFilesWindowTest : public WindowFixture {
    Q_OBJECT

private slots:
    void dropOfSeveralFilesOrAFolderOpensTheManyFilesWindow()
    {
        // These two files are what the folder dropped in the second case holds, so both drops must
        // lead to the same count.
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
            // The drop lands on the line edit inside the combo box, a child widget, not on the
            // form itself.
            DropOn(Box(*form->ComboBox1)->lineEdit(), drop.data);
            // Looks the window up afresh on each call, as it comes and goes with each drop. The
            // cast on the null result gives both returns one type, which the lambda's deduced
            // return type needs.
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
            // The window must be gone before the next drop, or the lookup would find the old one
            // and the second case would pass without opening anything.
            QTRY_VERIFY_WITH_TIMEOUT(!opened(), 30000);
            // The main window keeps the file it had open: a drop of several files doesn't replace
            // it.
            QCOMPARE(QString::fromStdString(Form1->Header.FilePath), avi);
        }
    }

    void aFolderOfFiveIsListedAppliedWithEnterAndUndone()
    {
        namespace mp4 = fixtures::mp4;
        // Sends the journal to a folder of this test, where it is counted after Apply.
        const StateHomeAt state(dir->File("state"));
        std::filesystem::create_directories(dir->Path() / "films" / "sub");
        // `ready` already has the code that Apple devices want, and `quickTime` differs from the
        // default only in its brand, padded to four characters.
        mp4::Mp4Options ready, quickTime;
        ready.Entries = {mp4::HevcEntry("hvc1")};
        quickTime.Brand = "qt  ";
        // In the order of the rows, with the subfolder's files last, so that one index serves both
        // the table and the model. Three of the five change: the first and the last two.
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
        // Holds a valid AVI under a .txt name; the count of five rows below shows that it isn't
        // listed.
        fixtures::WriteFile(dir->File("films/notes.txt"), fixtures::MakeAvi("XVID", "XVID"));
        for (const auto& f : files)
            fixtures::WriteFile(dir->File(f.name), f.bytes);

        // No target is given, so the window picks one from the files it finds.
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
        // Reads the name that a screen reader would announce, so a control that lost its label
        // fails here even if it looks right.
        const auto name = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
        QCOMPARE(name(window.findChild<QTableView*>()), QString("Files"));
        QCOMPARE(name(&window.ApplyButton()), QString("Apply"));
        QCOMPARE(name(&window.UndoButton()), QString("Undo"));
        // Nothing has been applied yet, so there is nothing to undo.
        QVERIFY(!window.UndoButton().isEnabled());

        // Enter applies, wherever the focus is.
        window.findChild<QTableView*>()->setFocus();
        // Set up before the key press, since the box is modal and would otherwise wait for an
        // answer that never comes.
        const auto applied = AnswerNextBox();
        QTest::keyClick(window.findChild<QTableView*>(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!applied->text.isEmpty(), 30000);
        // The total counts the rows planned to change, not all five listed.
        QCOMPARE(applied->text, QString("Apply: 3 of 3 changed."));
        // The box's text can be there before the window has finished, so the cells and files are
        // checked only once it is no longer busy.
        QTRY_VERIFY_WITH_TIMEOUT(!window.Busy(), 30000);
        for (int i = 0; i < 5; ++i) {
            const auto now = fixtures::ReadFile(dir->File(files[i].name));
            // Rows that are right already or refused keep their bytes to the last one, and their
            // Result stays empty.
            if (!files[i].changes) {
                QCOMPARE(now, files[i].bytes);
                QCOMPARE(cell(i, ManyFilesModel::Result), QString());
                continue;
            }
            // The same bytes as velmora-cli writes for the same change.
            const std::string copy = dir->File("copy");
            // The copy starts from the bytes of before the change, so the command makes the same
            // change on its own.
            fixtures::WriteFile(copy, files[i].bytes);
            QCOMPARE(std::system(("'" VELMORA_CLI "' set -q --no-journal --used hvc1 '" + copy + "'").c_str()), 0);
            QCOMPARE(now, fixtures::ReadFile(copy));
            // Equal results alone would also hold if neither had written anything.
            QVERIFY(now != files[i].bytes);
            QCOMPARE(cell(i, ManyFilesModel::Result), QString("changed hev1 → hvc1"));
            QCOMPARE(cell(i, ManyFilesModel::Code), QString("hvc1"));
            // The row is planned anew from the changed file, so a second Apply would find nothing
            // to do.
            QCOMPARE(cell(i, ManyFilesModel::Becomes), QString("right already"));
        }
        QVERIFY(!window.JournalPath().empty());
        // One Apply writes one journal for all its files. The command above ran with --no-journal,
        // so this one is the window's.
        QCOMPARE(JournalsIn(dir->File("state")).size(), 1);

        const auto undone = AnswerNextBox();
        // A mnemonic reaches only the active window, and the message box had taken the activation.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_U, Qt::AltModifier); // the button's mnemonic
        QTRY_VERIFY_WITH_TIMEOUT(!undone->text.isEmpty(), 30000);
        QCOMPARE(undone->text, QString("Undo: 3 of 3 put back."));
        QVERIFY(!window.UndoButton().isEnabled()); // nothing is left to put back
        // All rows are checked, the untouched ones too: Undo gives back the first bytes and the
        // first plan, and says "put back" only where something had changed.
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
        // "outside" is a sibling of the listed folder, so its files have no rows and must never be
        // written.
        std::filesystem::create_directories(dir->Path() / "f" / "sub");
        std::filesystem::create_directories(dir->Path() / "outside");
        const auto xvid = fixtures::MakeAvi("XVID", "XVID");
        // All six files hold the same bytes, so a file swapped for another can't be told by its
        // content.
        for (const char* name : {"f/a.avi", "f/b.avi", "f/c.avi", "f/sub/d.avi", "outside/o.avi", "outside/d.avi"})
            fixtures::WriteFile(dir->File(name), xvid);
        ManyFilesWindow window({dir->File("f")}, "divx");
        window.show();
        // Four rows: a, b, c and sub/d. The swaps below must come after this wait, since the point
        // is what happens to files already read.
        QTRY_COMPARE_WITH_TIMEOUT(window.Model().CountRead(), std::size_t(4), 30000);
        std::filesystem::rename(dir->File("f/sub"), dir->File("f/sub.real"));
        // The target is relative to the link's own folder, so f/sub now leads to "outside", which
        // has a d.avi too. The row's path still opens a file, only the wrong one.
        std::filesystem::create_directory_symlink("../outside", dir->File("f/sub"));
        std::filesystem::remove(dir->File("f/b.avi"));
        // Here the last part of the path is the link, while for f/sub/d.avi it is a folder on the
        // way.
        std::filesystem::create_symlink("../outside/o.avi", dir->File("f/b.avi"));
        // Written under another name and renamed over c.avi, so that name now belongs to a
        // different file with the same bytes. Writing to c.avi directly could have kept the file
        // that the row read.
        fixtures::WriteFile(dir->File("f/new.avi"), xvid);
        std::filesystem::rename(dir->File("f/new.avi"), dir->File("f/c.avi"));
        const auto applied = AnswerNextBox();
        window.Apply();
        QTRY_VERIFY_WITH_TIMEOUT(!applied->text.isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!window.Busy(), 30000);
        // Only the start is compared, as the text goes on after it. All four rows were planned to
        // change, and a.avi alone was still the file its row had read.
        QVERIFY2(applied->text.startsWith("Apply: 1 of 4 changed."), qPrintable(applied->text));
        QVERIFY(fixtures::ReadFile(dir->File("f/a.avi")) != xvid);
        // Covers both link targets, the file that took c.avi's name, and the real d.avi in its
        // renamed folder.
        for (const char* name : {"outside/o.avi", "outside/d.avi", "f/c.avi", "f/sub.real/d.avi"})
            QCOMPARE(fixtures::ReadFile(dir->File(name)), xvid);
        const auto result = [&](int row) {
            return window.Model().index(row, ManyFilesModel::Result).data().toString();
        };
        // Each refused row gives its own reason: a link in place of the file, another file under
        // its name, and a link among its folders.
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
        // The second name lies outside the folder given to the window, so the walk meets just one
        // of the two and has to learn of the other from the file's link count.
        std::filesystem::create_hard_link(dir->File("seeding.mp4"), dir->File("library/two.mp4"));

        ManyFilesWindow window({dir->File("library")}, std::nullopt);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ManyFilesModel& model = window.Model();
        QTRY_COMPARE_WITH_TIMEOUT(model.CountRead(), std::size_t(2), 30000);
        QCOMPARE(model.index(0, ManyFilesModel::Becomes).data().toString(), QString("hvc1"));
        // Refused while planning, so the user sees the reason before pressing Apply.
        QCOMPARE(model.index(1, ManyFilesModel::Becomes).data().toString(),
                 QString("no: it has 2 names (hard links), and a change would change it under every one"));
        const auto applied = AnswerNextBox();
        QTest::mouseClick(&window.ApplyButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!applied->text.isEmpty(), 30000);
        // The refused row isn't part of the total, hence 1 of 1 for two rows.
        QCOMPARE(applied->text, QString("Apply: 1 of 1 changed."));
        QTRY_VERIFY_WITH_TIMEOUT(!window.Busy(), 30000);
        QVERIFY(fixtures::ReadFile(dir->File("library/one.mp4")) != bytes);
        // This is the same file as library/two.mp4, so one comparison covers both names.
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
        // One set of files is written twice: "pkg" for the window and "copy" for the command, so
        // the two start out alike.
        for (const auto& [name, bytes] : files) {
            fixtures::WriteFile(dir->File("pkg/" + name), bytes);
            fixtures::WriteFile(dir->File("copy/" + name), bytes);
        }
        // The same target as the command gets below with --for apple; the results could differ
        // otherwise.
        ManyFilesWindow window({dir->File("pkg")}, std::string("apple"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ManyFilesModel& model = window.Model();
        QTRY_COMPARE_WITH_TIMEOUT(model.CountRead(), std::size_t(1), 30000);
        // CountRead alone would also be 1 while further rows were still waiting to be read.
        QCOMPARE(model.Count(), std::size_t(1));
        const auto cell = [&](int column) { return model.index(0, column).data().toString(); };
        // The row goes by the master playlist and counts the files that belong to it.
        QCOMPARE(cell(ManyFilesModel::File), QString("pkg/master.m3u8 (package; playlists: 2, init segments: 1)"));
        QCOMPARE(cell(ManyFilesModel::Code), QString("hev1"));
        QCOMPARE(cell(ManyFilesModel::Becomes), QString("hvc1"));

        const auto applied = AnswerNextBox();
        QTest::keyClick(window.findChild<QTableView*>(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!applied->text.isEmpty(), 30000);
        QCOMPARE(applied->text, QString("Apply: 1 of 1 changed."));
        QTRY_VERIFY_WITH_TIMEOUT(!window.Busy(), 30000);
        QCOMPARE(cell(ManyFilesModel::Result), QString("changed hev1 → hvc1"));
        // The command too is given only the master playlist and finds the package's other files
        // from there.
        QCOMPARE(
            std::system(
                ("'" VELMORA_CLI "' set -q --no-journal --for apple '" + dir->File("copy/master.m3u8") + "'").c_str()),
            0);
        // Goes through every file of the package, so a file changed by just one of the two is
        // noticed.
        for (const auto& [name, bytes] : files)
            QCOMPARE(fixtures::ReadFile(dir->File("pkg/" + name)), fixtures::ReadFile(dir->File("copy/" + name)));
        // Shows that a change took place at all; the comparison above would also hold for two
        // packages left alone.
        QVERIFY(fixtures::ReadFile(dir->File("pkg/init.mp4")) != files.at("init.mp4"));

        const auto undone = AnswerNextBox();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_U, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!undone->text.isEmpty(), 30000);
        // The cells below are read anew from the files put back, so the window has to be done
        // first.
        QTRY_VERIFY_WITH_TIMEOUT(!window.Busy(), 30000);
        for (const auto& [name, bytes] : files)
            QCOMPARE(fixtures::ReadFile(dir->File("pkg/" + name)), bytes);
        // The row is back at its state of before Apply and could be applied again.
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
        // `tracks` gets a second video track with another code than the first. `right` has hvc1
        // and an hvcC whose arrays are marked complete, so its init segment needs no change.
        mp4::Mp4Options tracks, right;
        tracks.MoreVideo = {{mp4::AvcEntry("avc3")}};
        right.Entries = {mp4::HevcEntry("hvc1", mp4::Hvcc({mp4::Vps(), mp4::Sps(), mp4::Pps()}, true))};
        std::map<std::string, fixtures::Bytes> files{{"two.mp4", mp4::MakeMp4(tracks)}};
        for (const auto& [name, bytes] : PackageOf(right, "hvc1.1.6.L93.B0"))
            files["pkg/" + name] = bytes;
        // "w" is for the window and "copy" for the command; both get the file and the package
        // under the same names.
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
        // Row 0 is the package, row 1 is two.mp4. The package's code is right already, yet it is
        // planned as a change because of its playlist.
        QCOMPARE(cell(0, ManyFilesModel::Code), QString("hvc1"));
        QCOMPARE(cell(0, ManyFilesModel::Becomes),
                 QString("hvc1, its variants' lines get what Apple's players read besides the code"));
        // One code per track, in track order: hev1 becomes hvc1 and avc3 becomes avc1.
        QCOMPARE(cell(1, ManyFilesModel::Becomes), QString("hvc1, avc1"));

        const auto applied = AnswerNextBox();
        window.Apply();
        QTRY_VERIFY_WITH_TIMEOUT(!applied->text.isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!window.Busy(), 30000);
        QCOMPARE(applied->text, QString("Apply: 2 of 2 changed."));
        const std::string cli = "'" VELMORA_CLI "' set -q --no-journal --for apple '";
        for (const char* target : {"copy/two.mp4", "copy/pkg/master.m3u8"})
            QCOMPARE(std::system((cli + dir->File(target) + "'").c_str()), 0);
        // The only files that may differ afterwards. The package's init segment and its other
        // playlist are not among them.
        const std::set<std::string> changed = {"two.mp4", "pkg/master.m3u8"};
        for (const auto& [name, bytes] : files) {
            const auto now = fixtures::ReadFile(dir->File("w/" + name));
            QCOMPARE(now, fixtures::ReadFile(dir->File("copy/" + name)));
            // Checks both directions: a file in the set must have changed, and one outside it must
            // not have.
            QVERIFY2((now != bytes) == changed.contains(name), name.c_str());
        }
        // After Apply the plan finds nothing more to do, so what Becomes promised has been written
        // in full.
        QCOMPARE(cell(0, ManyFilesModel::Becomes), QString("right already"));
        QCOMPARE(cell(1, ManyFilesModel::Becomes), QString("right already"));
    }

    // Every mnemonic of the many-files window is its own, in every language:
    // two controls on one letter would take turns at the focus instead.

    void manyFilesMnemonicsAreDistinctInEveryLanguage()
    {
        for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::German), QLocale(QLocale::French)}) {
            // Set before the window is built, because its texts are fetched during construction,
            // and put back at the end of each round.
            const InLanguage language(locale);
            // No paths are needed, as only the controls' texts are looked at.
            ManyFilesWindow window({}, std::nullopt);
            QStringList letters;
            for (QWidget* w : window.findChildren<QWidget*>()) {
                // Labels count as well as buttons, since a label's mnemonic moves the focus to the
                // field it belongs to.
                const auto* label = qobject_cast<QLabel*>(w);
                const auto* button = qobject_cast<QAbstractButton*>(w);
                const QString text = label ? label->text() : button ? button->text() : QString();
                // Takes the letter after the "&", in lower case because Alt with a letter works
                // the same in both cases. Texts without one, or with it at the very end, are
                // passed over.
                if (const qsizetype at = text.indexOf('&'); at >= 0 && at + 1 < text.size())
                    letters << text.mid(at + 1, 1).toLower();
            }
            // The fixed count catches a translation that dropped its "&", which the comparison
            // below would let through.
            QCOMPARE(letters.size(), 6); // For, used, descr, Apply, Undo, Close
            // A set drops duplicates, so a letter used twice makes it smaller than the list.
            QCOMPARE(QSet<QString>(letters.begin(), letters.end()).size(), letters.size());
        }
    }

    // More files than one batch of rows: each row holds its own file's codes.

    void rowsOfManyBatchesEachHoldTheirOwnFile()
    {
        std::filesystem::create_directories(dir->Path() / "many");
        const char* codes[] = {"XVID", "DIVX", "DX50"};
        constexpr int kFiles = 700;
        // Four digits with leading zeros make the order by name the order of `i`: without them
        // "10" would come before "2", and row `i` would not be file `i`.
        for (int i = 0; i < kFiles; ++i)
            fixtures::WriteFile(dir->File(QString("many/%1.avi").arg(i, 4, 10, QChar('0')).toStdString()),
                                fixtures::MakeAvi("XVID", codes[i % 3]));
        ManyFilesWindow window({dir->File("many")}, std::nullopt);
        QTRY_COMPARE_WITH_TIMEOUT(window.Model().CountRead(), std::size_t(kFiles), 60000);
        // Neighbouring files have different codes, so a row shifted by one shows up. Row 4, for
        // example, must show "DIVX / XVID".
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
        // The names need no padding here, as all files are alike and no row is looked up by its
        // number.
        for (int i = 0; i < kFiles; ++i)
            fixtures::WriteFile(dir->File(QString("reading/%1.avi").arg(i).toStdString()),
                                fixtures::MakeAvi("DIVX", "XVID"));
        ManyFilesWindow window({dir->File("reading")}, std::nullopt);
        int seenWhileReading = 0;
        // Taken before the event loop has run, so it covers the time before the first rows arrive.
        bool enabledWhileReading = window.ApplyButton().isEnabled();
        // Looks at the button each time rows are filled in, which polling from outside could miss.
        // The flag stays set once the button has been seen enabled.
        QObject::connect(&window.Model(), &QAbstractItemModel::dataChanged, [&] {
            if (window.Model().CountRead() < window.Model().Count()) {
                ++seenWhileReading;
                enabledWhileReading = enabledWhileReading || window.ApplyButton().isEnabled();
            }
        });
        QTRY_COMPARE_WITH_TIMEOUT(window.Model().CountRead(), std::size_t(kFiles), 60000);
        // Makes sure the check above did run in the middle of reading, more than once; otherwise
        // the next line would prove nothing.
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
        // Every file gets the same bytes, so one comparison later tells an untouched file from a
        // changed one.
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
        // Looks again every 10 ms instead of waiting for one box, since the box may come at any
        // moment or not at all.
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        answer.start(10);
        window.Apply();
        // True as soon as one row has a result, which means that Apply has finished at least one
        // file.
        const auto landed = [&] {
            for (int i = 0; i < kFiles; ++i)
                if (!window.Model().Row(std::size_t(i)).Result.empty())
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(landed(), 60000); // closed with files in flight
        window.close();
        // The window isn't hidden at once by close() but after the files in hand are done, so its
        // disappearance has to be awaited.
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 60000);
        QVERIFY(!window.Busy());
        const std::string journal = window.JournalPath();
        std::set<std::string> journaled;
        // A journal that can't be read leaves the set empty, and the last comparison then fails,
        // as at least one file has changed.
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
            // A file that differs from `before` must carry both new codes, the stream's at 188 and
            // the handler's at 112, and keep its length. One with just one of them would be half
            // written.
            QCOMPARE(fixtures::TagAt(now, 188), std::string("DX50"));
            QCOMPARE(fixtures::TagAt(now, 112), std::string("divx"));
            QCOMPARE(now.size(), before.size());
            changed.insert(path);
        }
        // Without a changed file, two empty sets would be equal below and the test would show
        // nothing.
        QVERIFY(!changed.empty());
        // Equal sets mean that no file changed without being in the journal, and that the journal
        // names no file that didn't change.
        QCOMPARE(changed, journaled);
    }

    // A folder with no video file: said so, DivX players chosen, nothing to apply.

    void aFolderWithoutVideoFilesSaysSo()
    {
        std::filesystem::create_directories(dir->Path() / "none");
        // The content is a proper AVI; the name alone keeps it out of the list.
        fixtures::WriteFile(dir->File("none/notes.txt"), fixtures::MakeAvi("XVID", "XVID"));
        ManyFilesWindow window({dir->File("none")}, std::nullopt);
        // The title is awaited instead of CountRead, which is 0 from the start and would not show
        // that the walk is over.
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
        // One file for each outcome of typing XVID: a change, a code that is right already, and a
        // refusal.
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
        // Given as single files instead of a folder, so the rows follow the order of `files`.
        ManyFilesWindow window(paths, "divx");
        ManyFilesModel& model = window.Model();
        QTRY_COMPARE_WITH_TIMEOUT(model.CountRead(), std::size_t(3), 30000);
        QCOMPARE(window.windowTitle(), QString("Velmora – 3 files"));
        QCOMPARE(window.ForBox().currentText(), QString("DivX players")); // as asked, MP4 or not
        window.ForBox().setCurrentIndex(window.ForBox().findText("Code:"));
        // setCurrentIndex doesn't emit `activated`, which stands for a choice made by the user, so
        // the test sends it by hand.
        emit window.ForBox().activated(window.ForBox().currentIndex());
        auto* used = window.findChild<QLineEdit*>();
        QVERIFY(used->isEnabled());
        // The plans are checked right after this without a wait: a new code changes what is
        // planned, and the files need not be read again.
        used->setText("XVID");
        // Takes the plan from the row itself, so that verdict and code are compared as values and
        // not through the cell's wording.
        const auto plan = [&](int row) { return model.Row(std::size_t(row)).Plan; };
        QCOMPARE(plan(0).Verdict, velmora::PlayerOutcome::Change);
        QCOMPARE(plan(0).Codes.Used, velmora::TextToCode("XVID"));
        QCOMPARE(plan(1).Verdict, velmora::PlayerOutcome::Right);
        QCOMPARE(plan(2).Verdict, velmora::PlayerOutcome::Refuse); // XVID names MPEG-4 Part 2, the stream is HEVC
        QVERIFY(model.index(2, ManyFilesModel::Becomes).data().toString().startsWith("no: "));
    }
};

// The class is known to this source file alone, so the test runner gets its object through this
// function, as a plain QObject. The included .moc holds the slots' meta-object code, which a
// Q_OBJECT class defined in a source file needs.
QObject* MakeManyFilesWindowTest() { return new ManyFilesWindowTest; }

#include "ManyFilesWindowTest.moc"
