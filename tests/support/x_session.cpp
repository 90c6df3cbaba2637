#include "support/x_session.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace quarrix::test {
namespace {

constexpr int kStartRounds = 200; // 20 ms each
const QString kBusLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");

// Whether the root window of $DISPLAY carries the property.
bool rootHasProperty(const char* name) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool has = false;
    if (!xcb_connection_has_error(connection)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr);
        if (atom && atom->atom != XCB_ATOM_NONE) {
            xcb_get_property_reply_t* value = xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, root, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
                nullptr);
            has = value && value->type != XCB_ATOM_NONE;
            std::free(value);
        }
        std::free(atom);
    }
    xcb_disconnect(connection);
    return has;
}

template <typename Ready> bool waitUntil(Ready ready) {
    for (int round = 0; round < kStartRounds; ++round) {
        if (ready())
            return true;
        QThread::msleep(20);
    }
    return ready();
}

} // namespace

XSession::XSession(bool withWindowManager, QSize screen) {
    // Nothing of the machine's own session may leak in.
    for (const char* name : {"WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS", "XAUTHORITY",
                             "SESSION_MANAGER", "XDG_CURRENT_DESKTOP"})
        env_.unset(name);
    const QString runtime = dir_.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env_.set("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    // Programs started in the session draw on the display and expose their controls.
    env_.set("QT_QPA_PLATFORM", "xcb");
    env_.set("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    env_.set("NO_AT_BRIDGE", "0");
    if (!startDisplay(screen) || !startSessionBus() || !startAccessibilityBus())
        return;
    if (withWindowManager)
        startWindowManager();
}

XSession::~XSession() {
    // The last started goes first: the window manager before the display it manages.
    for (auto it = helpers_.rbegin(); it != helpers_.rend(); ++it) {
        QProcess& process = **it;
        if (process.state() == QProcess::NotRunning)
            continue;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
}

QProcess* XSession::start(const QString& program, const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardErrorFile(dir_.filePath(QFileInfo(program).fileName() + ".log"));
    process->start();
    if (!process->waitForStarted(10000))
        return nullptr;
    helpers_.push_back(std::move(process));
    return helpers_.back().get();
}

QString XSession::firstLine(QProcess& process) {
    for (int round = 0; round < kStartRounds * 2; ++round) {
        if (process.canReadLine())
            return QString::fromLocal8Bit(process.readLine()).trimmed();
        if (process.state() == QProcess::NotRunning)
            break;
        process.waitForReadyRead(50);
    }
    return QString();
}

bool XSession::startDisplay(QSize screen) {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        failure_ = QStringLiteral("Xvfb is not installed: no display to test on");
        displayMissing_ = true;
        return false;
    }
    // -displayfd picks a free display number and writes it out, so parallel tests never meet.
    QProcess* display = start(QStringLiteral("Xvfb"),
                              {"-displayfd", "1", "-screen", "0",
                               QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                               "-nolisten", "tcp", "-noreset"});
    const QString number = display ? firstLine(*display) : QString();
    if (number.isEmpty()) {
        failure_ = QStringLiteral("Xvfb did not start: no display to test on");
        displayMissing_ = true;
        return false;
    }
    env_.set("DISPLAY", (":" + number).toLocal8Bit());
    return true;
}

bool XSession::startSessionBus() {
    const QString socket = dir_.filePath(QStringLiteral("bus"));
    QProcess* bus = start(QStringLiteral("dbus-daemon"),
                          {"--session", "--nofork", "--nopidfile", "--print-address=1",
                           "--address=unix:path=" + socket});
    busAddress_ = bus ? firstLine(*bus) : QString();
    if (busAddress_.isEmpty()) {
        failure_ = QStringLiteral("the private session bus did not start");
        return false;
    }
    env_.set("DBUS_SESSION_BUS_ADDRESS", busAddress_.toLocal8Bit());
    return true;
}

bool XSession::startAccessibilityBus() {
    if (!start(kBusLauncher, {"--launch-immediately"})) {
        failure_ = kBusLauncher + QStringLiteral(" did not start (at-spi2-core missing?)");
        return false;
    }
    const QString name = QStringLiteral("x-session-") + dir_.path();
    bool ready = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(busAddress_, name);
        ready = waitUntil([&] {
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

bool XSession::startWindowManager() {
    if (!start(QStringLiteral("openbox"), {"--sm-disable"}) ||
        !waitUntil([] { return rootHasProperty("_NET_SUPPORTING_WM_CHECK"); }) ||
        !waitUntil([] { return rootHasProperty("_NET_CLIENT_LIST"); })) {
        failure_ = QStringLiteral("openbox did not start (not installed?)");
        return false;
    }
    return true;
}

} // namespace quarrix::test
