// The many-files window on a folder: how soon its first rows are listed and
// read, and how soon all are, on the offscreen platform or a display. Prints
// milliseconds from the window's construction: listed, first read, all read,
// and the longest the window's thread went without answering an event.
// Usage: ManyFilesRows FOLDER

#include "ManyFilesWindow.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ManyFilesRows FOLDER\n");
        return 2;
    }
    QApplication app(argc, argv);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto ms = [&](Clock::time_point t) { return std::chrono::duration<double, std::milli>(t - start).count(); };
    ManyFilesWindow window({argv[1]}, std::nullopt);
    window.show();
    std::optional<Clock::time_point> listed, firstRead;
    auto last = Clock::now();
    double longestGap = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        longestGap = std::max(longestGap, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        ManyFilesModel& model = window.Model();
        if (!listed && model.Count() > 0)
            listed = now;
        if (!firstRead && model.CountRead() > 0)
            firstRead = now;
        if (listed && model.CountRead() == model.Count()) {
            std::printf("%zu files: listed %.1f ms, first read %.1f ms, all read %.1f ms, longest gap %.1f ms\n",
                        model.Count(), ms(*listed), ms(*firstRead), ms(now), longestGap);
            QApplication::quit();
        }
    });
    poll.start(1);
    return QApplication::exec();
}
