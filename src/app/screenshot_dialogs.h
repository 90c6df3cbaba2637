#pragma once
// The screenshot script's pictures of single windows: "--screenshot-of=NAME" opens that window
// the way a person would and writes the PNG of it instead of the main window's. Names: message (a
// question box), open (the file dialog), settings, about, tray (the tray icon's menu), progress
// (the main window while the first row's files download).
#include <QString>

namespace quarrix {

class MainWindow;

// False for a name it does not know.
bool ShootWindow(MainWindow& window, const QString& name, const QString& file);

} // namespace quarrix
