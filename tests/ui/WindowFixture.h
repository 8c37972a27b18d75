// What the window's tests share: the form opened afresh for each test in a
// folder of its own, the dialog and message boxes answered, drops and
// typing, and the texts of the window's languages taken apart.

#pragma once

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

namespace windowtest {

struct SeenBox {
    QString title, text, ok;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    int buttons = 0;
    QMessageBox::StandardButton preselected = QMessageBox::NoButton;
};

// Answers the next modal message box with `press`, remembering what it showed.
inline std::shared_ptr<SeenBox> AnswerNextBox(QMessageBox::StandardButton press = QMessageBox::Ok)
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

inline QComboBox* Box(const TComboBox& box) { return static_cast<QComboBox*>(box.Widget()); }
inline QLineEdit* Line(const TEdit& edit) { return static_cast<QLineEdit*>(edit.Widget()); }

// Where Qt delivers a drop: the widget under the pointer, or its nearest
// ancestor that accepts drops.
inline QWidget* DropReceiver(QWidget* widget)
{
    while (widget && !widget->acceptDrops())
        widget = widget->parentWidget();
    return widget;
}

inline void DropOn(QWidget* widget, QMimeData* data)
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

inline QMimeData* Urls(const QList<QUrl>& urls)
{
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

// A fragmented MP4 cut into its init segment and one media segment, named
// by a media playlist under a master that gives `codecs`.
inline std::map<std::string, fixtures::Bytes> PackageOf(fixtures::mp4::Mp4Options options, const std::string& codecs)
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

inline QMimeData* Text(const QString& text)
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
inline QList<int> Placeholders(const QString& text)
{
    QList<int> found;
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9' && !found.contains(text[i + 1].digitValue()))
            found.append(text[i + 1].digitValue());
    std::sort(found.begin(), found.end());
    return found;
}

// The pieces of a template between its parameters.
inline QStringList Pieces(const QString& text)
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
inline QString EnglishLeftIn(const QString& text)
{
    for (const velmora::SentenceTemplate& row : velmora::SentenceTemplates())
        for (const QString& piece : Pieces(row.English)) {
            const QString words = piece.trimmed();
            if (words.contains(' ') && text.contains(words))
                return words;
        }
    return {};
}

inline QString AccessibleName(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// Types into a box as a user would and moves the focus on, out of the box.
inline void TypeAndLeave(const TComboBox& box, const QString& text, QWidget* next)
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

inline QStringList JournalsIn(const std::string& stateHome)
{
    return QDir(QString::fromStdString(stateHome + "/velmora")).entryList(QDir::Files);
}

} // namespace windowtest

class WindowFixture : public QObject {
    Q_OBJECT

protected:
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
};
