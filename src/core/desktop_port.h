#pragma once
// Opening things on the desktop and starting other programs. The real port lives in the platform
// layer (xdg-open, the file manager, direct process starts); tests record what was asked.
#include <QString>
#include <QStringList>

namespace quarrix {

class DesktopPort {
public:
    virtual ~DesktopPort() = default;
    // A web address, file or document in the program the desktop associates with it.
    virtual bool openUrl(const QString& urlOrPath) = 0;
    // A folder in the file manager.
    virtual bool openFolder(const QString& folder) = 0;
    // Starts a program directly (never through a shell) with its arguments; the process id, or 0.
    virtual qint64 startProgram(const QString& program, const QStringList& arguments) = 0;
};

DesktopPort& desktopPort();
void setDesktopPort(DesktopPort* port);

} // namespace quarrix
