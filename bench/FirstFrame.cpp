// Starts the real window and quits as soon as it has painted its first frame.
// Built with -DBARE_WINDOW, a bare Qt window of the same size does the same.
// At the first paint it prints the monotonic clock in nanoseconds, so the
// driver times start to first paint, not start to exit.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

#ifndef BARE_WINDOW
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
