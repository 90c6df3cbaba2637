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

// One row of a URL list: a crawl of depth 1 from `root` for the links `filePattern` matches.
struct ListRow {
    QString description;
    QString root;
    QString filePattern;
    QString savePath = {}; // none when empty
    QStringList more = {}; // further "key = value" lines of the row
};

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
    // A URL list file of the rows, numbered from 1; its path.
    QString writeList(const QString& relative, const QList<ListRow>& rows) const {
        QString text;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QString n = QString::number(i + 1);
            text += n + QStringLiteral(" description = ") + rows[i].description +
                    QStringLiteral("\r\n") + n + QStringLiteral(" root = ") + rows[i].root +
                    QStringLiteral("\r\n") + n + QStringLiteral(" file_pattern = ") +
                    rows[i].filePattern + QStringLiteral("\r\n") + n +
                    QStringLiteral(" depth = 1\r\n");
            if (!rows[i].savePath.isEmpty())
                text +=
                    n + QStringLiteral(" save_path = ") + rows[i].savePath + QStringLiteral("\r\n");
            for (const QString& line : rows[i].more)
                text += n + u' ' + line + QStringLiteral("\r\n");
        }
        writeText(relative, text);
        return path(relative);
    }
    // A script the test puts in place of a program; its path.
    QString writeProgram(const QString& relative, const QByteArray& script) const {
        write(relative, script);
        QFile::setPermissions(path(relative),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path(relative);
    }
    // An installed program as the desktop lists it: data/applications/<id>.desktop.
    void addApplication(const QString& id, const QString& name, const QString& exec) const {
        write(QStringLiteral("data/applications/") + id + QStringLiteral(".desktop"),
              "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() +
                  "\nExec=" + exec.toUtf8() + "\n");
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
