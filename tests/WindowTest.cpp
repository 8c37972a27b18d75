// The window under Qt's offscreen platform: its start state, keys, and the
// open and apply handlers with the dialog answered and the boxes read back.

#include "Fixtures.h"
#include "LoadedHeader.h"
#include "Unit1.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

struct SeenBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

// Answers the next modal message box, remembering what it showed.
std::shared_ptr<SeenBox> AnswerNextBox()
{
    auto seen = std::make_shared<SeenBox>();
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->buttons = int(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
        timer->deleteLater();
    });
    timer->start(10);
    return seen;
}

QComboBox* Box(const TComboBox& box) { return static_cast<QComboBox*>(box.Widget()); }
QLineEdit* Line(const TEdit& edit) { return static_cast<QLineEdit*>(edit.Widget()); }

} // namespace

class WindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TForm1> form;
    std::unique_ptr<fixtures::TempDir> dir;
    int pressed = 0;

    void ChooseInDialog(const std::optional<QString>& path)
    {
        TOpenDialog::Runner = [path](const QString& filters) {
            CheckFilters(filters);
            return path;
        };
    }
    static void CheckFilters(const QString& filters)
    {
        QCOMPARE_NE(filters.indexOf("Media files (*.avi, *.ogm) (*.avi *.ogm)"), -1);
    }
    QString Put(const char* name, const fixtures::Bytes& bytes)
    {
        fixtures::WriteFile(dir->File(name), bytes);
        return QString::fromStdString(dir->File(name));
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
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void cleanup()
    {
        TOpenDialog::Runner = nullptr;
        form.reset();
        Form1 = nullptr;
    }

    void startState()
    {
        QCOMPARE(form->windowTitle(), QString("Velmora"));
        QCOMPARE(form->size(), QSize(143, 104));
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QVERIFY(!form->Button2->Enabled());
        QVERIFY(form->ComboBox1->Enabled() && form->ComboBox2->Enabled());
        QCOMPARE(form->ComboBox1->Text(), QString());
        QCOMPARE(form->ComboBox2->Text(), QString());
        QCOMPARE(form->Edit1->Text(), QString());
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
        QCOMPARE(QFontInfo(form->font()).family(), QString("Liberation Sans Narrow"));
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
        QCOMPARE(form->ComboBox1->Text(), QString("ABCD"));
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
        QVERIFY(form->isVisible());
        QCOMPARE(fixtures::ReadFile(dir->File("a.avi")), before);
    }

    void openAviThenOgmThenAvi()
    {
        const QString avi = Put("a.avi", fixtures::MakeAvi("DIVX", "DX50"));
        Open(avi);
        QCOMPARE(form->ComboBox1->Text(), QString("DX50"));
        QCOMPARE(form->ComboBox2->Text(), QString("DIVX"));
        QCOMPARE(form->Edit1->Text(), QString("a.avi"));
        QVERIFY(form->Button2->Enabled());
        Open(Put("b.ogm", fixtures::MakeOgmPage("MP43")));
        QCOMPARE(form->ComboBox1->Text(), QString("MP43"));
        QCOMPARE(form->ComboBox2->Text(), QString());
        QVERIFY(!form->ComboBox2->Enabled());
        QCOMPARE(form->Edit1->Text(), QString("b.ogm"));
        Open(avi);
        QVERIFY(form->ComboBox2->Enabled());
        QCOMPARE(form->ComboBox2->Text(), QString("DIVX"));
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

    void cancelledDialogChangesNothing()
    {
        Open(Put("a.avi", fixtures::MakeAvi("DIVX", "DX50")));
        ChooseInDialog(std::nullopt);
        form->Button1->Click();
        QCOMPARE(form->Edit1->Text(), QString("a.avi"));
        QCOMPARE(form->ComboBox1->Text(), QString("DX50"));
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
        QCOMPARE(form->Edit1->Text(), QString("a.avi"));
        QCOMPARE(form->ComboBox1->Text(), QString("DX50"));
        QCOMPARE(QString::fromStdString(Form1->Header.FilePath), avi);
        QCOMPARE(fixtures::ReadFile(bad.toStdString()), fixtures::Bytes(100, 'x'));
    }

    void dialogFilterBecomesQtFilters()
    {
        QCOMPARE(QtNameFilters("Media files (*.avi, *.ogm)|*.avi;*.ogm|All files|*.*"),
                 QString("Media files (*.avi, *.ogm) (*.avi *.ogm);;All files (*)"));
    }

    void applicationTitleFollowsTheProgramName()
    {
        QCOMPARE(ApplicationTitleFor("/usr/bin/velmora"), QString("velmora"));
        QCOMPARE(ApplicationTitleFor("/opt/VelMora.Bin.exe"), QString("Velmora"));
        QCOMPARE(ApplicationTitleFor("x"), QString("x"));
    }
};

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowTest.moc"
