/*
 * Turns the screenshot switches into a request, then carries it out in timer steps on the event
 * loop. The first step selects a row and either hands over to ShootWindow, which does its own
 * grabbing and closing, or waits and grabs the main window here. A failed save is reported on
 * stderr and the program still goes on to close.
 */
#include "screenshot_option.h"

#include "screenshot_dialogs.h"
#include "ui/main_window.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

namespace quarrix {
namespace {

// Long enough for the first paints and the clock's first ticks.
constexpr int kSettleMs = 800;

} // namespace

ScreenshotRequest TakeScreenshotOptions(QStringList& arguments) {
    ScreenshotRequest request;
    const QString prefix = QStringLiteral("--screenshot=");
    const QString ofPrefix = QStringLiteral("--screenshot-of=");
    // Runs backwards so that removeAt shifts only entries already visited. A repeated option
    // therefore keeps its leftmost value: with "--screenshot=a --screenshot=b", b is stored first
    // and a replaces it.
    for (qsizetype i = arguments.size() - 1; i >= 0; --i) {
        if (arguments[i].startsWith(ofPrefix)) {
            request.of = arguments[i].mid(ofPrefix.size());
            arguments.removeAt(i);
        } else if (arguments[i].startsWith(prefix)) {
            request.file = arguments[i].mid(prefix.size());
            arguments.removeAt(i);
        } else if (arguments[i] == u"--screenshot-screen") {
            request.wholeScreen = true;
            arguments.removeAt(i);
        } else if (arguments[i] == u"--generate") {
            request.generate = true;
            arguments.removeAt(i);
        }
    }
    return request;
}

void ScheduleScreenshot(MainWindow& window, const ScreenshotRequest& request) {
    // Without a file the other switches have no effect, though they were still removed from the
    // arguments.
    if (request.file.isEmpty())
        return;
    // The request is captured by copy because the caller's object may be gone when the timer
    // fires.
    QTimer::singleShot(0, &window, [&window, request] {
        MainWindowModel& model = window.model();
        model.urlList.setCurrentIndex(0);
        if (!request.of.isEmpty()) {
            // An unknown name schedules nothing, so the window must be closed here or the program
            // would keep running.
            if (!ShootWindow(window, request.of, request.file, request.wholeScreen)) {
                std::fprintf(stderr, "screenshot: no window %s\n", qPrintable(request.of));
                window.closeWithoutQuestions();
            }
            return;
        }
        if (request.generate)
            window.commands().GenerateList(model, ListMode::Files);
        QTimer::singleShot(kSettleMs, &window, [&window, request] {
            window.catchUpViews();
            if (!PictureOf(&window, request.wholeScreen).save(request.file, "PNG"))
                std::fprintf(stderr, "screenshot: cannot write %s\n", qPrintable(request.file));
            window.close();
        });
    });
}

} // namespace quarrix
