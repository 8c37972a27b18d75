// The window for one file under Qt's offscreen platform: its start state,
// keys, and the open and apply handlers with the dialog answered and the
// boxes read back, the apply's undo journal undone by velmora-cli; files
// dropped, names as bytes, and the window's languages.

#include "WindowFixture.h"

using namespace windowtest;

// Drives the real widgets of the one-file window and checks what they show and what reaches the
// disk. A typical test builds a small media file with Put, loads it with Open, edits the code
// boxes and presses Button2, then compares the file's bytes with a copy read earlier. The form and
// the test folder come from the fixture. A message box holds up the click that raises it, so
// AnswerNextBox has to be called before that click, and its result is read afterwards. Tests that
// switch the language put English back, since the installed translation outlives a single test.
class SingleFileWindowTest : public WindowFixture {
    Q_OBJECT

private slots:
    void startState()
    {
        QCOMPARE(form->Widget()->windowTitle(), QString("Velmora"));
        QCOMPARE(form->Widget()->size(), QSize(143, 104));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(form->Widget()->minimumSize(), form->Widget()->maximumSize());
        QVERIFY(!form->Button2->Enabled());
        QVERIFY(form->ComboBox1->Enabled() && form->ComboBox2->Enabled());
        QCOMPARE(Q(form->ComboBox1->Text()), QString());
        QCOMPARE(Q(form->ComboBox2->Text()), QString());
        QCOMPARE(Q(form->Edit1->Text()), QString());
        QVERIFY(Line(*form->Edit1)->isReadOnly());
        QCOMPARE(Box(*form->ComboBox1)->count(), 3);
        QCOMPARE(Box(*form->ComboBox2)->itemText(2), QString("DX50"));
        // A widget with a focus proxy hands its focus on, and focusWidget() then reports the
        // proxy, so the expected widget depends on whether the box has one.
        QCOMPARE(QApplication::focusWidget(), form->ComboBox1->Widget()->focusProxy()
                                                  ? form->ComboBox1->Widget()->focusProxy()
                                                  : form->ComboBox1->Widget());
    }

    void captionsAndCodesFitTheirControls()
    {
        // Widths measured in a substitute font would say nothing about the layout, so the test is
        // skipped rather than failed where the font is absent.
        if (!QFontDatabase::families().contains("Liberation Sans Narrow"))
            QSKIP("Liberation Sans Narrow is not installed (Debian package fonts-liberation)");
        // QFontInfo tells which font Qt really picked; the family stored in the QFont would be
        // only the one asked for.
        QCOMPARE(QFontInfo(form->Widget()->font()).family(), QString("Liberation Sans Narrow"));
        for (const TLabel* label : {form->Label1.get(), form->Label2.get()}) {
            auto* widget = static_cast<QLabel*>(label->Widget());
            QVERIFY2(widget->sizeHint().width() <= widget->width(), qPrintable(widget->text()));
        }
        for (const TButton* button : {form->Button1.get(), form->Button2.get(), form->Button3.get()}) {
            auto* widget = static_cast<QPushButton*>(button->Widget());
            // The 4 added pixels are room the caption must leave free in the button, beyond the
            // width of its text.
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
        // Five keys go in and the fifth is dropped: the limit cuts typing off at four and does not
        // replace an earlier letter.
        QTest::keyClicks(Box(*form->ComboBox1), "ABCDE");
        QCOMPARE(Q(form->ComboBox1->Text()), QString("ABCD"));
    }

    void tabOrderFollowsTheForm()
    {
        // From ComboBox1: Apply is disabled, so Close, ComboBox2, Edit1, "...".
        form->Button2->SetEnabled(true);
        // Tab passes over disabled widgets, so Button2 is in this list only because it was enabled
        // above. The sixth entry is ComboBox1 again, which shows that the order is a closed ring.
        const QWidget* expected[] = {form->Button2->Widget(), form->Button3->Widget(), form->ComboBox2->Widget(),
                                     form->Edit1->Widget(),   form->Button1->Widget(), form->ComboBox1->Widget()};
        for (const QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            // Focus may rest on an inner widget, such as a box's editor, so a direct child of the
            // expected control counts as well.
            QVERIFY(focus == next || focus->parentWidget() == next);
        }
    }

    // Return and Enter would press a default button, and Escape would close a window, if it
    // behaved as a plain QDialog does. Here the three keys must do nothing, even with the focus on
    // Button2 or Button3.
    void enterAndEscapePressNothing()
    {
        // A loaded file enables Button2; a disabled button could not take the focus in the loop
        // below.
        Open(Put("a.avi", fixtures::MakeAvi("DIVX", "DX50")));
        const auto before = fixtures::ReadFile(dir->File("a.avi"));
        for (QWidget* w : {form->ComboBox1->Widget(), form->Button2->Widget(), form->Button3->Widget()}) {
            w->setFocus();
            // The key goes to whatever holds the focus, as a real key press would, and not
            // straight to w, which may have passed the focus on.
            for (auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
                QTest::keyClick(QApplication::focusWidget(), key);
        }
        QVERIFY(form->Widget()->isVisible());
        QCOMPARE(fixtures::ReadFile(dir->File("a.avi")), before);
    }

    // MakeAvi takes the descr code first and the used code second, so ("DIVX", "DX50") shows as
    // DX50 in ComboBox1 and DIVX in ComboBox2. An OGM file fills only the first box; the second
    // must be emptied and disabled, then come back to life with the next AVI.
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
        // Called before the click because the box is modal: mouseClick returns only once the box
        // has been answered, and by then seen holds what it showed.
        const auto seen = AnswerNextBox();
        QTest::mouseClick(form->Button2->Widget(), Qt::LeftButton);
        QCOMPARE(seen->text, QString("Done!"));
        QCOMPARE(seen->title, QString("Windowtest"));
        QCOMPARE(seen->icon, QMessageBox::NoIcon);
        QCOMPARE(seen->buttons, 1);
        const auto bytes = fixtures::ReadFile(avi.toStdString());
        // In this AVI the strh chunk starts at 100, its data at 108, and the handler code follows
        // the 4-byte stream type at 112. With 56 bytes of strh data, strf's data starts at 172 and
        // its compression field, 16 bytes in, at 188. So 112 holds the descr code and 188 the used
        // one.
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
        // Reads the list anew at each call, since Open and Apply both replace what it offers.
        const auto items = [&] {
            QStringList list;
            for (int i = 0; i < Box(*form->ComboBox1)->count(); ++i)
                list << Box(*form->ComboBox1)->itemText(i);
            return list;
        };
        // The generated file's entry is hev1, so the list offers only the other name, hvc1; after
        // the Apply below the two swap places.
        QCOMPARE(items(), QStringList{"hvc1"});
        form->ComboBox1->SetText("hvc1");
        auto seen = AnswerNextBox();
        form->Button2->Click();
        QCOMPARE(seen->text, QString("Done!"));
        QCOMPARE(Q(form->ComboBox1->Text()), QString("hvc1"));
        QCOMPARE(items(), QStringList{"hev1"});
        QVERIFY(form->ComboBox1->Widget()->toolTip().startsWith("hvc1: "));
        // Taken after the first Apply, so the last check proves that the refused avc1 left the
        // hvc1 version of the file as it was.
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
        // Points the journal's state folder into the test folder. It stays in scope to the end of
        // the test, so the velmora-cli process started below works with the same folder.
        const StateHomeAt home(state);
        Open(avi);
        // The first round changes both codes, the second only the used one, from XVID to FMP4.
        // Undo therefore has to go back through two steps on the same bytes.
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
        // Two Applies and still one file: the journal belongs to the window, not to the single
        // Apply.
        QCOMPARE(journals.size(), 1);
        QCOMPARE(form->UndoJournal.Path(), state + "/velmora/" + journals.front().toStdString());
        QCOMPARE(velmora::ReadJournal(form->UndoJournal.Path())->Command, std::string("velmora (window)"));
        // DX50 to FMP4 differs in 4 bytes and DIVX to XVID in another 4, which makes 8. A larger
        // count would mean that something besides the two codes was written.
        QCOMPARE(fixtures::DiffOffsets(before, fixtures::ReadFile(avi.toStdString())).size(), 8u);

        // Not through QProcess, whose child reaping valgrind takes for an error.
        const std::string said = dir->File("undo.txt");
        // Output and errors go to undo.txt so that a failing run can show what the command said.
        const int status = std::system(("'" VELMORA_CLI "' undo --last >'" + said + "' 2>&1").c_str());
        const auto words = fixtures::ReadFile(said);
        QVERIFY2(status == 0, std::string(words.begin(), words.end()).c_str());
        QVERIFY(fixtures::ReadFile(avi.toStdString()) == before);
    }

    // Where the journal cannot take its line, Apply writes nothing and says
    // why; once the way is clear, the next Apply begins a new journal.

    void aJournalThatCannotBeWrittenRefusesTheApply()
    {
        // One file serves both cases; each round ends by writing the first bytes back, so the next
        // begins from the same state.
        const QString avi = Put("a.avi", fixtures::MakeAvi("DIVX", "DX50"));
        const auto before = fixtures::ReadFile(avi.toStdString());
        // In the first case an empty file stands where the state folder itself should be. In the
        // second the state folder exists, but a file takes the place of its velmora subfolder.
        const struct {
            const char* folder;   // made under the test's folder, empty: none
            const char* inTheWay; // a file where a folder of the journal's should be
        } cases[] = {{"", "state1"}, {"state2", "state2/velmora"}};
        for (const auto& c : cases) {
            // With no folder named, the state path is the blocking file itself: the first case
            // gives state1 for both, the second gives state2 with the file inside it.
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
            // The message must give the cause and also say that the file is untouched; the byte
            // comparison below checks that this is true.
            for (const char* words : {"could not take its line", "left as it is", "has not been modified"})
                QVERIFY2(refused->text.contains(words), qPrintable(refused->text));
            QVERIFY(fixtures::ReadFile(avi.toStdString()) == before);

            // Only the obstacle goes away. The file is not opened again, so the second click shows
            // that a refused Apply leaves the window ready for another try.
            QVERIFY(QFile::remove(QString::fromStdString(dir->File(c.inTheWay))));
            const auto done = AnswerNextBox();
            form->Button2->Click();
            QCOMPARE(done->text, QString("Done!"));
            QCOMPARE(JournalsIn(state).size(), 1);
            // The window keeps its journal open between Applies; closing it lets the next round
            // begin one in its own state folder.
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
        // A dvhe entry with a Dolby record for profile 5. Its list must offer dvh1 and not the
        // hvc1 that a plain HEVC entry gets, and the advice for Apple devices must change with it.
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
        // The question depends on the first frame's bitstream, so this test needs really encoded
        // video: 0.3 seconds at 10 frames a second, tagged DIVX. Where ffmpeg is missing or fails,
        // the exit status is not 0 and the test is skipped.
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
        // No is preselected, so an Enter pressed without reading cannot write the foreign code.
        QCOMPARE(seen->preselected, QMessageBox::No);
        QVERIFY2(seen->text.contains("H264"), qPrintable(seen->text));
        QVERIFY(fixtures::ReadFile(avi) == before);

        // One click raises two boxes in turn, the question and then the result, so both answers
        // are lined up before it.
        seen = AnswerNextBox(QMessageBox::Yes);
        const auto done = AnswerNextBox();
        QTest::mouseClick(form->Button2->Widget(), Qt::LeftButton);
        // Goes on handling events until the second box has been seen, and fails only after a
        // timeout.
        QTRY_COMPARE(done->text, QString("Done!"));
        // H264 differs from DIVX in all four letters, so 4 changed bytes mean that one code was
        // written and the other was left alone.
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
        // An empty optional stands for a dialog closed without a choice.
        ChooseInDialog(std::nullopt);
        form->Button1->Click();
        QCOMPARE(Q(form->Edit1->Text()), QString("a.avi"));
        QCOMPARE(Q(form->ComboBox1->Text()), QString("DX50"));
    }

    // A file that cannot be read must not displace the one in the window. Boxes, name and the
    // loaded header's path all have to stay with a.avi, or the next Apply would go to the wrong
    // file or write the wrong codes.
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

    // QMessageBox guesses by default whether its text is HTML. This name would then show as a
    // heading, and its unclosed comment mark would swallow the rest of the message, including the
    // promise that the file is unchanged. Plain text format keeps the whole sentence visible.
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

    void dropOfOneFileAnywhereLoadsIt()
    {
        const QString avi = Put("a.avi", fixtures::MakeAvi("DIVX", "DX50"));
        // The places include the editors inside the boxes, since a QLineEdit accepts drops on its
        // own and would insert the dropped text instead of letting the window load the file.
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
        // The name holds the byte E9 alone, which is not valid UTF-8. Percent-encoding carries it
        // through the URL as %E9, with the slashes left as they are, and the loaded path must come
        // back byte for byte.
        fixtures::WriteFile(odd, fixtures::MakeAvi("XVID", "MP43"));
        DropOn(Box(*form->ComboBox2)->lineEdit(),
               Urls({QUrl("file://" + QString(QByteArray::fromStdString(odd).toPercentEncoding("/")))}));
        QCOMPARE(Form1->Header.FilePath, odd);
        QCOMPARE(Q(form->ComboBox1->Text()), QString("MP43"));
        DropOn(form->Edit1->Widget(), Urls({QUrl::fromLocalFile(avi)}));
        QCOMPARE(Q(form->Edit1->Text()), QString("a.avi"));
        QCOMPARE(Q(form->ComboBox1->Text()), QString("DX50"));
        // A drop also moves the folder in which the open dialog will start.
        QCOMPARE(Q(form->OpenDialog1->StartFolder()), QString::fromStdString(dir->Path().string()));
    }

    // Several files, or one folder, open the window for many files; the main
    // window keeps the file it has.

    void dropOfTextChangesNothing()
    {
        const QString avi = Put("a.avi", fixtures::MakeAvi("DIVX", "DX50"));
        const QString other = Put("b.avi", fixtures::MakeAvi("XVID", "XVID"));
        Open(avi);
        const auto before = fixtures::ReadFile(avi.toStdString());
        // Plain text, a path sent as text, a web address and a file URL naming another computer
        // are refused alike. The second one names a file that exists, so it is the kind of data
        // that decides, not whether a path could be found in it.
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
            // Waits for the box while events run, because it may come up only after the drop
            // itself has been handled.
            QTRY_VERIFY(!seen->text.isEmpty());
            QVERIFY2(seen->text.startsWith(drop.said), qPrintable(seen->text));
            QCOMPARE(seen->icon, QMessageBox::Critical);
            QCOMPARE(Q(form->ComboBox1->Text()), QString("DX50"));
            QCOMPARE(Q(form->ComboBox2->Text()), QString("DIVX"));
            // The path in the loaded header shows that the refused drop did not replace the file
            // behind the boxes either.
            QCOMPARE(QString::fromStdString(Form1->Header.FilePath), avi);
        }
        QCOMPARE(fixtures::ReadFile(avi.toStdString()), before);
    }

    // A folder of five: three MP4 files to change for Apple devices (one in a
    // folder below, one with a name that looks like markup), one right
    // already, an AVI that needs a remux; a text file that is not listed.

    void typedCodesAreWrittenAsTyped()
    {
        const QString avi = Put("a.avi", fixtures::MakeAvi("DIVX", "DX50"));
        Open(avi);
        // Moving the focus away matters here: an editable combo box may then match the text to an
        // item and turn xvid into XVID. Lower case and short codes have to survive that.
        TypeAndLeave(*form->ComboBox1, "xvid", form->Button3->Widget());
        TypeAndLeave(*form->ComboBox2, "DX5", form->Button3->Widget());
        QCOMPARE(Q(form->ComboBox1->Text()), QString("xvid"));
        QCOMPARE(Q(form->ComboBox2->Text()), QString("DX5"));
        const auto seen = AnswerNextBox();
        form->Button2->Click();
        QCOMPARE(seen->text, QString("Done!"));
        auto bytes = fixtures::ReadFile(avi.toStdString());
        QCOMPARE(fixtures::TagAt(bytes, 188), std::string("xvid"));
        // A code shorter than four letters is filled up with zero bytes, so DX5 is written as D,
        // X, 5, 0. The length is given because the literal would otherwise end at the zero.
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
        // Each box gets the focus and loses it with nothing typed, and the events are run so that
        // whatever reacts to the change has done its work before the check.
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
        // The box shows only DI, yet the two zero bytes behind it are written again, and xvid
        // keeps its lower case: an untouched box stands for the loaded bytes, not for its text.
        QCOMPARE(fixtures::ReadFile(avi.toStdString()), before);
    }

    void anEmptiedBoxIsRefusedAtApply()
    {
        const QString avi = Put("a.avi", fixtures::MakeAvi("DIVX", "DX50"));
        const auto before = fixtures::ReadFile(avi.toStdString());
        // The refusal must name the box by its caption and also give the velmora-cli option that
        // writes an empty code on purpose.
        const struct {
            TComboBox* box;
            const char* name;
            const char* option;
        } cases[] = {{form->ComboBox1.get(), "\"FourCC used\"", "set --used ''"},
                     {form->ComboBox2.get(), "\"FourCC descr\"", "set --descr ''"}};
        for (const auto& c : cases) {
            // Loading again fills both boxes, so that in each round only the box under test is
            // empty.
            Open(avi);
            // A letter is typed and then deleted, so the box is empty through the user's own
            // editing. That is refused, while a box that was empty from the start is not.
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

    // The counterpart of the emptied box: the text is empty in both, but here nobody edited it, so
    // Apply succeeds and the four zero bytes go back unchanged.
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
        // Button1 shows only three dots, which tell a screen reader nothing, so its accessible
        // name has to differ from its text.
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
        // The buddy ties a label to its box, so that a shortcut in the label's text moves the
        // focus there.
        QCOMPARE(static_cast<QLabel*>(form->Label1->Widget())->buddy(), form->ComboBox1->Widget());
        QCOMPARE(static_cast<QLabel*>(form->Label2->Widget())->buddy(), form->ComboBox2->Widget());
    }

    void germanLocaleGivesGermanTexts()
    {
        InstallTranslations(QLocale(QLocale::German, QLocale::Germany));
        // The captions take the language in force when the window is built, so the translation is
        // installed first and a second window is made; the fixture's own form stays English.
        TForm1 german;
        german.OnCreate();
        QCOMPARE(static_cast<QPushButton*>(german.Button2->Widget())->text(), QString("Anwenden"));
        const QString avi = Put("a.avi", fixtures::MakeAvi("DIVX", "DX50"));
        TOpenDialog::Runner = [avi](const std::string& filters) {
            // QVERIFY leaves its function with a bare return, which does not compile in a lambda
            // that returns a value. The inner lambda, called on the spot, gives it a function
            // without one.
            [&] { QVERIFY(Q(filters).startsWith("Mediendateien (*.avi, *.ogm, *.mkv, *.mp4,")); }();
            return std::optional(S(avi));
        };
        german.Button1->Click();
        // Emptying the box makes the Apply fail, which brings up a long message to check in
        // German.
        german.ComboBox1->SetText({});
        const auto seen = AnswerNextBox();
        german.Button2->Click();
        // English comes back before the checks: a failed check returns at once and would otherwise
        // leave German to the tests that follow.
        InstallTranslations(QLocale(QLocale::English));
        QVERIFY2(seen->text.startsWith("Die Codes wurden nicht in"), qPrintable(seen->text));
        QVERIFY(seen->text.contains("„FourCC verwendet“"));
        QVERIFY(seen->text.endsWith("Die Datei wurde nicht verändert."));
        QCOMPARE(seen->ok, QString("OK"));
    }

    void coreFailuresReadAsTheCoreWordsThemInEnglish()
    {
        using velmora::FailureStep;
        // Runs through the steps from None to RepairCheck, each with both values of system and
        // changed, so four failures a step. The window's own wording must match the core's in
        // each, even with quotation marks in the path.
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
        // The sentence is composed while German is installed and kept as a string, so English can
        // return before the comparison.
        const QString text = Q(SentenceText::Of(locked));
        InstallTranslations(QLocale(QLocale::English));
        QCOMPARE(text, QString("„/a/b.avi“ konnte nicht geöffnet werden.\n\nDer Grund: Ein anderes Programm hat "
                               "sie gesperrt.\n\nDie Datei wurde nicht verändert."));
    }

    void everyFailureTemplateIsTranslatedWithItsParameters()
    {
        // The language object lasts for one round of the loop, so French starts only after German
        // has been taken away.
        for (const QLocale& locale : {QLocale(QLocale::German), QLocale(QLocale::French)}) {
            const InLanguage language(locale);
            for (const velmora::SentenceTemplate& row : velmora::SentenceTemplates()) {
                const QString translated = QCoreApplication::translate(velmora::SentenceContext, row.English);
                // translate() returns the source text when it finds no entry, so a result equal to
                // the English means a missing translation.
                QVERIFY2(!translated.isEmpty() && translated != row.English,
                         qPrintable(locale.name() + ": " + row.English));
                // A placeholder lost or misspelt in translation would drop a path or a number from
                // the message, or leave the raw mark in it.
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
        // The length is given because the signature contains zero bytes, at which a plain literal
        // would end. The other 384 bytes stay zero.
        const std::string_view signature("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
        std::copy(signature.begin(), signature.end(), png.begin());
        // A reason put together from pieces, each translated.
        const fixtures::Bytes shortStrh = fixtures::RiffAvi(
            {fixtures::List("hdrl",
                            {fixtures::Avih(), fixtures::List("strl", {fixtures::Chunk("strh", {'v', 'i', 'd', 's'}),
                                                                       fixtures::Strf("DX50")})}),
             fixtures::List("movi", {fixtures::Chunk("00dc", fixtures::Bytes(64, 0))})});
        // Each case leads to a different kind of reason, from a missing permission to a damaged
        // header. Offset 100 in the last one is the RIFF header's 12 bytes, 12 for the hdrl list,
        // 64 for the avih chunk and 12 for the strl list; the strh chunk there holds only 4 bytes.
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
            // Looks for English words left in the message, which would show that one of the pieces
            // it is put together from was not translated.
            QVERIFY2(EnglishLeftIn(seen->text).isEmpty(), qPrintable(EnglishLeftIn(seen->text)));
        }
        // Checks the helper itself: given an English message it must find something, or the empty
        // results above would prove nothing.
        QCOMPARE(EnglishLeftIn("Could not open \"x\".\n\nIt is odd."), QString("Could not open \""));
    }

    void captionsFitTheirControlsInEveryLanguage()
    {
        if (!QFontDatabase::families().contains("Liberation Sans Narrow"))
            QSKIP("Liberation Sans Narrow is not installed (Debian package fonts-liberation)");
        for (const QLocale& locale : {QLocale(QLocale::German), QLocale(QLocale::French)}) {
            InstallTranslations(locale);
            TForm1 translated;
            // The window already has its captions, so English can return before anything is
            // measured.
            InstallTranslations(QLocale(QLocale::English));
            // Makes sure that a translation was really applied; otherwise the widths below would
            // be those of the English captions again.
            QVERIFY(static_cast<QPushButton*>(translated.Button3->Widget())->text() != "Close");
            for (const TLabel* label : {translated.Label1.get(), translated.Label2.get()}) {
                auto* widget = static_cast<QLabel*>(label->Widget());
                QVERIFY2(widget->sizeHint().width() <= widget->width(), qPrintable(widget->text()));
            }
            // Button1 is left out because its caption is three dots in any language.
            for (const TButton* button : {translated.Button2.get(), translated.Button3.get()}) {
                auto* widget = static_cast<QPushButton*>(button->Widget());
                QVERIFY2(widget->fontMetrics().horizontalAdvance(widget->text()) + 4 <= widget->width(),
                         qPrintable(widget->text()));
            }
        }
    }

    void dialogStartsWhereTheLastFileWas()
    {
        // Qt's own file dialog remembers its last folder under this organisation name and key.
        // With no entry the start folder is the home folder; with one it is the folder stored
        // there.
        QSettings qt(QSettings::UserScope, "QtProject");
        qt.remove("FileDialog/lastVisited");
        // Writes the change out at once, so that StartFolder sees it when it reads the settings.
        qt.sync();
        QCOMPARE(Q(form->OpenDialog1->StartFolder()), QDir::homePath());
        qt.setValue("FileDialog/lastVisited", QUrl::fromLocalFile(QString::fromStdString(dir->Path().string())));
        qt.sync();
        QCOMPARE(Q(form->OpenDialog1->StartFolder()), QString::fromStdString(dir->Path().string()));
        // Refused or not, the file given last sets the folder.
        fixtures::TempDir other;
        const auto seen = AnswerNextBox();
        // The file does not exist, so opening it fails, yet its folder becomes the start folder
        // and takes precedence over the one stored in the settings.
        form->OpenFile(other.File("missing.avi"));
        QCOMPARE(seen->icon, QMessageBox::Critical);
        QCOMPARE(Q(form->OpenDialog1->StartFolder()), QString::fromStdString(other.Path().string()));
    }

    void namesShownWithReplacementCharactersAreMatchedToTheRealName()
    {
        const std::string folder = dir->Path().string();
        // The byte FF is not valid in UTF-8, so a dialog shows U+FFFD in its place. The shown name
        // matches no file by itself and has to be traced back to the one in the folder that would
        // look the same.
        fixtures::WriteFile(folder + "/a\xff.avi", {});
        const auto one = FileSystemPath(folder + "/a\uFFFD.avi");
        QCOMPARE(one.Path, folder + "/a\xff.avi");
        // Two names that show alike: neither is taken for the other.
        fixtures::WriteFile(folder + "/a\xfe.avi", {});
        const auto two = FileSystemPath(folder + "/a\uFFFD.avi");
        // With both FF and FE present the shown name fits two files. No path is returned, since a
        // guess could change the wrong file.
        QVERIFY(!two.Path);
        QVERIFY(Q(two.Problem).contains("More than one file"));
        QCOMPARE(FileSystemPath("/tmp/plain.avi").Path, std::string("/tmp/plain.avi"));
        // Eight bytes with a zero in the middle: system calls would stop at the zero and open
        // /tmp/a, so such a name gives no path.
        QVERIFY(!FileSystemPath(std::string("/tmp/a\0b", 8)).Path);
    }

    void dropUrlsGiveLocalPathsAsBytes()
    {
        // A path comes back only for a file on this computer: an empty host or localhost will do,
        // another host will not. %FF turns into the raw byte, and %00 is refused because it would
        // cut the name short. The first expected path is split in two because the b would
        // otherwise be read as part of the hex escape.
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
        // The input alternates description and patterns between bars, with semicolons between
        // patterns. Qt wants the patterns in brackets with spaces between them, and two semicolons
        // between filters. *.* becomes * because in Qt it would leave out names without a dot.
        QCOMPARE(QtNameFilters("Media files (*.avi, *.ogm)|*.avi;*.ogm|All files|*.*"),
                 QString("Media files (*.avi, *.ogm) (*.avi *.ogm);;All files (*)"));
    }
};

// The class is defined in this source file, so other code gets the test through this function, as
// a plain QObject made with new. For the same reason the moc output is included below, after the
// class it belongs to.
QObject* MakeSingleFileWindowTest() { return new SingleFileWindowTest; }

#include "SingleFileWindowTest.moc"
