#pragma once
// The screenshot script's pictures of single windows: "--screenshot-of=NAME" opens that window
// the way a person would and writes the PNG of it instead of the main window's. Names: message (a
// question box), open (the file dialog), new (the main window after 新規), settings, about, find
// (the find window), log (the log in the program's own text window), tray (the tray icon's menu),
// progress (the main window while the first row's files download).
#include <QPixmap>
#include <QString>

class QWidget;

namespace quarrix {

class MainWindow;

// The window's picture, or the whole screen's with every window where it stands.
QPixmap PictureOf(QWidget* window, bool wholeScreen);

// False for a name it does not know.
bool ShootWindow(MainWindow& window, const QString& name, const QString& file, bool wholeScreen);

} // namespace quarrix
