#pragma once
// The main window's title: the program's name and version, and the URL list it works on.
#include <QString>

namespace quarrix {

// "major.minorrevision": version 0.0.8 reads 0.08.
QString VersionText(const QString& version = QStringLiteral(QUARRIX_VERSION));

// "Quarrix 0.10", the plain title also shown after an unattended run.
QString ProgramTitle();

// The plain title, then "　-　" and the list's file name when a list file is current.
QString MainWindowCaption(const QString& urlListPath);

} // namespace quarrix
