#pragma once
// The built program as a scheduler starts it: no display, a home and XDG folders of its own, and a
// system bus that leads nowhere unless a test gives it the logind mock's, so that no power request
// of a test can reach the machine.
#include "core/text_file.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix::test {

struct ProgramEnd {
    bool ended = false; // false: it had to be killed
    int exitCode = -1;  // -1 after a crash or a kill
    QByteArray output;
    QByteArray errors;
};

class ProgramHome {
public:
    ProgramHome() { EXPECT_TRUE(home_.isValid()); }

    QString root() const { return home_.path(); }
    QString path(const QString& relative) const { return home_.filePath(relative); }
    QString programFolder() const { return path(QStringLiteral("data/Quarrix")); }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR",
                                 "DBUS_SESSION_BUS_ADDRESS"})
            env.remove(QString::fromLatin1(name));
        // The machine's proxy would stand between the program and the test's servers.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                 "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + path(QStringLiteral("no-system-bus")));
        return env;
    }

    // The same on the display of the test's XSession, the controls on its accessibility bus.
    QProcessEnvironment displayEnvironment() const {
        QProcessEnvironment env = environment();
        for (const char* name :
             {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM",
              "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "NO_AT_BRIDGE"})
            env.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
        return env;
    }

    // A file of the test, its folders made; text files are written in code page 932.
    void write(const QString& relative, const QByteArray& bytes) const {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
        out.write(bytes);
    }
    void writeText(const QString& relative, const QString& text) const {
        write(relative, EncodeFileText(text));
    }

private:
    QTemporaryDir home_;
};

inline QByteArray BytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void StartProgram(QProcess& program, const QProcessEnvironment& env,
                         const QStringList& arguments) {
    program.setProcessEnvironment(env);
    program.setProgram(QStringLiteral(QUARRIX_PROGRAM));
    program.setArguments(arguments);
    program.start();
    EXPECT_TRUE(program.waitForStarted());
}

// A limit for a hung program, not a measure of speed.
inline ProgramEnd WaitForEnd(QProcess& program, int limitMs = 240000) {
    ProgramEnd end;
    end.ended = program.waitForFinished(limitMs);
    if (!end.ended) {
        program.kill();
        program.waitForFinished();
    }
    if (end.ended && program.exitStatus() == QProcess::NormalExit)
        end.exitCode = program.exitCode();
    end.output = program.readAllStandardOutput();
    end.errors = program.readAllStandardError();
    return end;
}

inline ProgramEnd RunProgram(const QProcessEnvironment& env, const QStringList& arguments,
                             int limitMs = 240000) {
    QProcess program;
    StartProgram(program, env, arguments);
    return WaitForEnd(program, limitMs);
}

} // namespace quarrix::test
