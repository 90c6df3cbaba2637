#pragma once
// A desktop session of the tests' own: an Xvfb display on a free number, a private session bus, the
// accessibility bus launcher and, when asked, the openbox window manager. The test's process and
// the programs it starts see only this session while an XSession lives. The accessibility library
// connects to one bus for the life of a process, so the display and the buses are started once and
// shared by every XSession of the test process (ended by EndXSessions); the window manager is each
// XSession's own. A session with another screen size gets a display and buses of its own in place
// of the shared ones (the test process's own accessibility connection stays with the first). Every
// helper is started and ended by the tests alone, by its process id.
#include "support/scoped_env.h"

#include <QProcess>
#include <QSize>
#include <QString>

#include <memory>

namespace quarrix::test {

class XSession {
public:
    explicit XSession(bool withWindowManager, QSize screen = QSize(1280, 1024));
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Empty when the session is up; else why not. `displayMissing` tells a machine that cannot
    // provide a display at all from a session that broke.
    const QString& failure() const { return failure_; }
    bool displayMissing() const { return displayMissing_; }
    QString folder() const;

private:
    bool startWindowManager();

    ScopedEnv env_;
    std::unique_ptr<QProcess> windowManager_;
    QString failure_;
    bool displayMissing_ = false;
};

// Ends the shared display and buses; the test program's main calls it after the last test.
void EndXSessions();

} // namespace quarrix::test
