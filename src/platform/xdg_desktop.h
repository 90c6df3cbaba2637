#pragma once
// The desktop of a Linux session: xdg-open for addresses, documents and folders, and programs
// started directly with their argument lists, never through a shell.
#include "core/desktop_port.h"

namespace quarrix {

class XdgDesktop final : public DesktopPort {
public:
    bool openUrl(const QString& urlOrPath) override;
    bool openFolder(const QString& folder) override;
    qint64 startProgram(const QString& program, const QStringList& arguments) override;
};

// xdg-open opens addresses, documents and folders; when it finds no program for one, a box says
// which kind is missing (the browser, the mail program, a program for the document), or the status
// line while a run goes on. A missing file manager is said once per run of the program, since every
// download from the window opens its folder; ForgetMissingOpenersSaid starts that over, for tests.
void ForgetMissingOpenersSaid();

// Makes the process-wide desktop port the session's desktop; the program calls it at start-up.
void installPlatformDesktop();

// Whether the process with that id still runs (one that has ended but is not yet reaped counts as
// ended).
bool IsProcessRunning(qint64 pid);

// The parent of the process; 0 when it cannot be seen.
qint64 ParentProcessOf(qint64 pid);

} // namespace quarrix
