#pragma once
// A desktop session of a test's own: an Xvfb display on a free number, a private session bus, the
// accessibility bus launcher and, when asked, the openbox window manager. The test's process and
// the programs it starts see only this session while it lives. Every helper is started and ended
// by this object alone, by its process id. The accessibility library connects once per process,
// so a test process holds one session (ctest runs every test in a process of its own).
#include "support/scoped_env.h"

#include <QProcess>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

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
    QString folder() const { return dir_.path(); }

private:
    QProcess* start(const QString& program, const QStringList& arguments);
    // The first line the process writes to its standard output; "" when none comes in time.
    static QString firstLine(QProcess& process);
    bool startDisplay(QSize screen);
    bool startSessionBus();
    bool startAccessibilityBus();
    bool startWindowManager();

    QTemporaryDir dir_;
    ScopedEnv env_;
    std::vector<std::unique_ptr<QProcess>> helpers_;
    QString busAddress_;
    QString failure_;
    bool displayMissing_ = false;
};

} // namespace quarrix::test
