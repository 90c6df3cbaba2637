#pragma once
// A hidden option for the screenshot script: "--screenshot=FILE" writes a PNG of the main window
// once it has settled, after making the first URL list row current ("--generate" also generates
// its file list first), then ends the program; "--screenshot-of=NAME" pictures one of its other
// windows instead, and "--screenshot-screen" the whole screen, so that where the windows stand
// shows too. Such arguments never reach the command line.
#include <QString>
#include <QStringList>

namespace quarrix {

class MainWindow;

struct ScreenshotRequest {
    QString file; // "" when no screenshot is wanted
    bool generate = false;
    QString of; // "--screenshot-of=NAME": a window of ShootWindow instead of the main window
    bool wholeScreen = false;
};

// Takes the hidden arguments out of `arguments`.
ScreenshotRequest TakeScreenshotOptions(QStringList& arguments);

// Schedules the shot on the running window.
void ScheduleScreenshot(MainWindow& window, const ScreenshotRequest& request);

} // namespace quarrix
