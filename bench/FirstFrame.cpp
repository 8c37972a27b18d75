// Starts the real window and quits as soon as it has painted its first frame.
// Built with -DPLAIN_WINDOW, a plain Qt window does the same: the same size
// and font, and the same eight controls at the same places (two labels, two
// editable lists of three codes, a line edit and three buttons), with none of
// the program behind them. That is the floor any window with text and lists
// stands on, where an empty widget's time moves with the machine's fonts.
// At the first paint it prints the monotonic clock in nanoseconds, so the
// driver times start to first paint, not start to exit.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

#ifndef PLAIN_WINDOW
#include "Unit1.h"
#endif

namespace {

class QuitOnFirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("%lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool painted_ = false;
};

#ifdef PLAIN_WINDOW
template <typename Control> Control* Place(Control* control, int left, int top, int width, int height)
{
    control->setGeometry(left, top, width, height);
    return control;
}

QComboBox* CodeBox(QWidget* owner, int top)
{
    auto* box = Place(new QComboBox(owner), 78, top, 57, 21);
    box->setEditable(true);
    box->addItems({"XVID", "DIVX", "DX50"});
    return box;
}

// The controls of the real window at its places.
void AddControls(QWidget& window)
{
    QFont font;
    font.setFamilies({"MS Sans Serif", "Liberation Sans Narrow"});
    font.setPixelSize(11);
    window.setFont(font);
    window.setWindowTitle("Velmora");
    Place(new QLineEdit(&window), 8, 52, 105, 21)->setReadOnly(true);
    Place(new QPushButton("...", &window), 114, 52, 20, 21);
    QComboBox* used = CodeBox(&window, 3);
    Place(new QLabel("FourCC used:", &window), 8, 6, 64, 13)->setBuddy(used);
    Place(new QPushButton("Apply", &window), 8, 80, 57, 19)->setEnabled(false);
    Place(new QPushButton("Close", &window), 80, 80, 55, 19);
    Place(new QLabel("FourCC descr:", &window), 8, 30, 67, 13)->setBuddy(CodeBox(&window, 27));
    used->setFocus();
}
#endif

} // namespace

int main(int argc, char* argv[])
{
    QuitOnFirstPaint quit;
#ifdef PLAIN_WINDOW
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(143, 104);
    AddControls(window);
    window.installEventFilter(&quit);
    window.show();
    return QApplication::exec();
#else
    TApplication application(argc, argv);
    application.CreateForm(Form1);
    Form1->Widget()->installEventFilter(&quit);
    return application.Run();
#endif
}
