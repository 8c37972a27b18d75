// Starts the real window and quits as soon as it has painted its first frame.
// Built with -DBARE_WINDOW, a bare Qt window of the same size does the same.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#ifndef BARE_WINDOW
#include "Unit1.h"
#endif

namespace {

class QuitOnFirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QuitOnFirstPaint quit;
#ifdef BARE_WINDOW
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(143, 104);
    window.installEventFilter(&quit);
    window.show();
    return QApplication::exec();
#else
    TApplication application(argc, argv);
    application.CreateForm(Form1);
    Form1->installEventFilter(&quit);
    return application.Run();
#endif
}
