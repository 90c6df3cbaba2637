/*
 * Builds a private X session out of child processes and points the test process at it through
 * environment variables. One shared object, kept behind a function-local static, starts Xvfb, then
 * a D-Bus daemon, then the accessibility launcher, each needing what the one before it reported.
 * An XSession copies the resulting environment into its own ScopedEnv and may add an openbox of
 * its own. When a helper fails, the later ones are skipped and the failure text is handed on to
 * the XSession. Readiness is found by reading a helper's first output line or by polling the
 * display and the bus.
 */
#include "support/x_session.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace quarrix::test {
namespace {

constexpr int kStartRounds = 200; // 20 ms each
const QString kBusLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

// Whether the root window of $DISPLAY carries the property.
bool rootHasProperty(const char* name) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool has = false;
    // xcb_connect returns an object even when it fails, so this check decides, and the disconnect
    // below is due on both paths.
    if (!xcb_connection_has_error(connection)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        // The 1 asks for an existing atom only: a name nobody has interned comes back as
        // XCB_ATOM_NONE, and looking does not create it.
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr);
        if (atom && atom->atom != XCB_ATOM_NONE) {
            xcb_get_property_reply_t* value = xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, root, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
                nullptr);
            // The type alone answers the question: an unset property has type none, while one that
            // is set but empty still has a type.
            has = value && value->type != XCB_ATOM_NONE;
            std::free(value);
        }
        std::free(atom);
    }
    xcb_disconnect(connection);
    return has;
}

// The window a property of `window` names; 0 when none.
xcb_window_t windowProperty(xcb_connection_t* connection, xcb_window_t window, const char* name) {
    xcb_window_t named = 0;
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    if (atom && atom->atom != XCB_ATOM_NONE) {
        xcb_get_property_reply_t* value = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        // A missing property, one that is not of type WINDOW, or a window that is gone gives no
        // reply or an empty value, and `named` stays 0.
        if (value && xcb_get_property_value_length(value) >= 4)
            std::memcpy(&named, xcb_get_property_value(value), 4);
        std::free(value);
    }
    std::free(atom);
    return named;
}

// Whether a window manager runs: its check window names itself (a dead one leaves the root's
// property behind, naming a window that is gone).
bool windowManagerRuns() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool runs = false;
    if (!xcb_connection_has_error(connection)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const xcb_window_t check = windowProperty(connection, root, "_NET_SUPPORTING_WM_CHECK");
        // If the root names 0x400001 and that window is gone, the second lookup gives 0, which
        // differs, so nothing runs. The test against 0 is needed because a root without the
        // property would otherwise compare 0 with 0 and pass.
        runs = check != 0 && windowProperty(connection, check, "_NET_SUPPORTING_WM_CHECK") == check;
    }
    xcb_disconnect(connection);
    return runs;
}

// Polls 200 times with 20 ms between, about 4 s plus the time the checks take. The last call after
// the loop still counts a condition that came true during the final sleep.
template <typename Ready> bool waitUntil(Ready ready) {
    for (int round = 0; round < kStartRounds; ++round) {
        if (ready())
            return true;
        QThread::msleep(20);
    }
    return ready();
}

// The display and buses every XSession of the process shares.
class SharedSession {
public:
    explicit SharedSession(QSize screen) : screen_(screen) {
        runtime_ = dir_.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime_);
        QFile::setPermissions(runtime_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The helpers start in the session's environment; XSession puts it in place again for
        // each test.
        ScopedEnv env;
        // display_ and busAddress_ are still empty here, so this sets neither variable; each is
        // set below as soon as it is known, because the next helper inherits it.
        applyTo(env);
        if (startDisplay()) {
            env.set("DISPLAY", display_.toLocal8Bit());
            if (startSessionBus()) {
                env.set("DBUS_SESSION_BUS_ADDRESS", busAddress_.toLocal8Bit());
                startAccessibilityBus();
            }
        }
    }
    ~SharedSession() {
        // The last started goes first: the buses before the display.
        for (auto it = helpers_.rbegin(); it != helpers_.rend(); ++it)
            stop(**it);
    }
    SharedSession(const SharedSession&) = delete;
    SharedSession& operator=(const SharedSession&) = delete;

    // Sends SIGTERM, then SIGKILL after 5 s, so a hanging helper delays the tests by about 10 s at
    // most. XSession uses it for its window manager too.
    static void stop(QProcess& process) {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    void applyTo(ScopedEnv& env) const {
        // Nothing of the machine's own session may leak in.
        for (const char* name : {"WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS", "XAUTHORITY",
                                 "SESSION_MANAGER", "XDG_CURRENT_DESKTOP"})
            env.unset(name);
        env.set("XDG_RUNTIME_DIR", runtime_.toLocal8Bit());
        // Programs started in the session draw on the display and expose their controls.
        env.set("QT_QPA_PLATFORM", "xcb");
        env.set("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        env.set("NO_AT_BRIDGE", "0");
        if (!display_.isEmpty())
            env.set("DISPLAY", display_.toLocal8Bit());
        if (!busAddress_.isEmpty())
            env.set("DBUS_SESSION_BUS_ADDRESS", busAddress_.toLocal8Bit());
    }

    // The helper belongs to helpers_ and ends with the shared session. The returned pointer stays
    // valid when the vector grows, since only the unique_ptr moves; it is null when the program
    // did not start.
    QProcess* start(const QString& program, const QStringList& arguments) {
        auto process = startHelper(program, arguments);
        if (!process)
            return nullptr;
        helpers_.push_back(std::move(process));
        return helpers_.back().get();
    }
    // The caller owns the process and has to stop it, which is why openbox goes through here and
    // not through start().
    std::unique_ptr<QProcess> startHelper(const QString& program,
                                          const QStringList& arguments) const {
        auto process = std::make_unique<QProcess>();
        process->setProgram(program);
        process->setArguments(arguments);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        // The log takes the program's base name, such as at-spi-bus-launcher.log, and leaves
        // standard output to firstLine. Appending keeps the log of an earlier openbox, since each
        // one writes to the same file.
        process->setStandardErrorFile(dir_.filePath(QFileInfo(program).fileName() + ".log"),
                                      QIODevice::Append);
        process->start();
        // Started means launched, not ready to serve; the callers find that out themselves.
        if (!process->waitForStarted(10000))
            return nullptr;
        return process;
    }

    const QString& failure() const { return failure_; }
    bool displayMissing() const { return displayMissing_; }
    QString folder() const { return dir_.path(); }
    QSize screen() const { return screen_; }

private:
    // The first line the process writes to its standard output; "" when none comes in time.
    static QString firstLine(QProcess& process) {
        // 400 rounds of up to 50 ms, about 20 s. The line is looked for before the state, so one
        // written just before the process ended is still returned.
        for (int round = 0; round < kStartRounds * 2; ++round) {
            if (process.canReadLine())
                return QString::fromLocal8Bit(process.readLine()).trimmed();
            if (process.state() == QProcess::NotRunning)
                break;
            process.waitForReadyRead(50);
        }
        return QString();
    }

    bool startDisplay() {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
            failure_ = QStringLiteral("Xvfb is not installed: no display to test on");
            displayMissing_ = true;
            return false;
        }
        // -displayfd picks a free display number and writes it out, so parallel tests never meet.
        QProcess* display =
            start(QStringLiteral("Xvfb"),
                  {"-displayfd", "1", "-screen", "0",
                   QStringLiteral("%1x%2x24").arg(screen_.width()).arg(screen_.height()),
                   "-nolisten", "tcp", "-noreset"});
        const QString number = display ? firstLine(*display) : QString();
        if (number.isEmpty()) {
            failure_ = QStringLiteral("Xvfb did not start: no display to test on");
            displayMissing_ = true;
            return false;
        }
        // Xvfb writes the bare number, so "99" becomes ":99".
        display_ = ":" + number;
        return true;
    }

    bool startSessionBus() {
        const QString socket = dir_.filePath(QStringLiteral("bus"));
        // --nofork keeps the daemon the very child that QProcess started, so stop() reaches it.
        // The printed address goes to standard output and doubles as the sign that the bus is up.
        QProcess* bus = start(QStringLiteral("dbus-daemon"),
                              {"--session", "--nofork", "--nopidfile", "--print-address=1",
                               "--address=unix:path=" + socket});
        busAddress_ = bus ? firstLine(*bus) : QString();
        if (busAddress_.isEmpty()) {
            // From here on displayMissing_ stays false: there is a display, and it is the session
            // that broke.
            failure_ = QStringLiteral("the private session bus did not start");
            return false;
        }
        return true;
    }

    bool startAccessibilityBus() {
        if (!start(kBusLauncher, {"--launch-immediately"})) {
            failure_ = kBusLauncher + QStringLiteral(" did not start (at-spi2-core missing?)");
            return false;
        }
        // connectToBus hands back an existing connection when the name is in use, so the name
        // carries this session's own folder.
        const QString name = QStringLiteral("x-session-") + dir_.path();
        bool ready = false;
        {
            // The block drops this reference before disconnectFromBus, because Qt keeps the
            // connection open while a QDBusConnection still refers to it.
            QDBusConnection bus = QDBusConnection::connectToBus(busAddress_, name);
            ready = waitUntil([&] {
                // Checked first because interface() is null on a connection that is not open.
                return bus.isConnected() &&
                       bus.interface()->isServiceRegistered(QStringLiteral("org.a11y.Bus")).value();
            });
        }
        QDBusConnection::disconnectFromBus(name);
        // The launcher also names its bus on the display, where toolkits look first.
        if (!ready || !waitUntil([] { return rootHasProperty("AT_SPI_BUS"); })) {
            failure_ = QStringLiteral("the accessibility bus did not come up");
            return false;
        }
        return true;
    }

    QSize screen_;
    // Holds the runtime folder, the bus socket and the logs; it is removed after the destructor's
    // body has stopped the helpers that use them.
    QTemporaryDir dir_;
    QString runtime_;
    QString display_;
    QString busAddress_;
    std::vector<std::unique_ptr<QProcess>> helpers_;
    QString failure_;
    bool displayMissing_ = false;
};

// Returns the owning pointer by reference, so that callers can replace or reset the session as
// well as use it.
std::unique_ptr<SharedSession>& shared() {
    static std::unique_ptr<SharedSession> session;
    return session;
}

} // namespace

XSession::XSession(bool withWindowManager, QSize screen) {
    // The old helpers are stopped before new ones start. An XSession still alive would keep their
    // addresses in its environment, so sessions of different sizes must not overlap.
    if (shared() && shared()->screen() != screen)
        shared().reset();
    // A session that failed to start is kept as well, so later XSessions of that size report the
    // same failure without trying again.
    if (!shared())
        shared() = std::make_unique<SharedSession>(screen);
    shared()->applyTo(env_);
    failure_ = shared()->failure();
    displayMissing_ = shared()->displayMissing();
    if (failure_.isEmpty() && withWindowManager)
        startWindowManager();
}

XSession::~XSession() {
    // The windows it manages go back to the display as they were.
    if (windowManager_) {
        SharedSession::stop(*windowManager_);
        // The display may drop the window a little after the process has ended; without the wait
        // the next XSession could take the old openbox for its own.
        waitUntil([] { return !windowManagerRuns(); });
    }
}

QString XSession::folder() const {
    return shared() ? shared()->folder() : QString();
}

bool XSession::startWindowManager() {
    windowManager_ = shared()->startHelper(QStringLiteral("openbox"), {"--sm-disable"});
    // On a timeout windowManager_ still holds the running process, and the destructor stops it.
    if (!windowManager_ || !waitUntil([] { return windowManagerRuns(); }) ||
        !waitUntil([] { return rootHasProperty("_NET_CLIENT_LIST"); })) {
        failure_ = QStringLiteral("openbox did not start (not installed?)");
        return false;
    }
    return true;
}

void EndXSessions() {
    // Does nothing when no session was started; an XSession made afterwards starts a new one.
    shared().reset();
}

} // namespace quarrix::test
