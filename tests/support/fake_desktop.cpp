/*
 * Builds a throwaway desktop in a temporary folder and points the process environment at it.
 * Applications and defaults are plain files written there, and each recording program is a shell
 * script that leaves one file per run in "starts". starts() parses those files and waitForStarts()
 * polls it until enough have come. The environment, the program folder override and the desktop
 * port belong to the whole process, so two of these desktops must not overlap in a test.
 */
#include "support/fake_desktop.h"

#include "core/desktop_port.h"
#include "core/program_folder.h"
#include "platform/xdg_desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace quarrix::test {
namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace

// The working folder is noted before anything can change it, for the destructor to return to.
FakeDesktop::FakeDesktop() : workingFolder_(QDir::currentPath()) {
    for (const char* folder : {"bin", "data/applications", "system-data", "config", "config-system",
                               "starts", "program", "tmp", "desktop", "cache"})
        QDir().mkpath(path(QString::fromLatin1(folder)));
    // The system's media types, but none of its applications: nothing real is ever started.
    QFile::link(QStringLiteral("/usr/share/mime"), path(QStringLiteral("system-data/mime")));
    env_.set("XDG_DATA_DIRS", path(QStringLiteral("system-data")).toLocal8Bit());
    // The desktop's own bin comes first, so a recording program hides a real one of the same name,
    // while the shell and its tools are still found further along.
    env_.set("PATH", path(QStringLiteral("bin")).toLocal8Bit() + ':' + qgetenv("PATH"));
    env_.set("XDG_DATA_HOME", path(QStringLiteral("data")).toLocal8Bit());
    env_.set("XDG_CONFIG_HOME", path(QStringLiteral("config")).toLocal8Bit());
    env_.set("XDG_CONFIG_DIRS", path(QStringLiteral("config-system")).toLocal8Bit());
    env_.set("TMPDIR", path(QStringLiteral("tmp")).toLocal8Bit());
    env_.set("XDG_CACHE_HOME", path(QStringLiteral("cache")).toLocal8Bit());
    // xdg-open consults the default applications only where there is a display to show them on.
    env_.set("DISPLAY", ":quarrix-test");
    for (const char* name :
         {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
          "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "WAYLAND_DISPLAY"})
        env_.unset(name);
    // What xdg-open tries when no default application fits, instead of the browsers it knows.
    env_.set("BROWSER",
             addRecordingProgram(QStringLiteral("no-default-application")).toLocal8Bit());
    writeFile(path(QStringLiteral("config/user-dirs.dirs")),
              "XDG_DESKTOP_DIR=\"" + path(QStringLiteral("desktop")).toUtf8() + "\"\n");
    SetProgramFolderOverride(programFolder());
    installPlatformDesktop();
}

// The body runs before the members go: env_ then puts the variables back, and dir_, declared
// first, removes the folder last.
FakeDesktop::~FakeDesktop() {
    // Launching moves into the program folder, which goes with this desktop.
    QDir::setCurrent(workingFolder_);
    setDesktopPort(nullptr);
    SetProgramFolderOverride(QString());
}

// The script writes its working folder and then each argument, every one ended by a NUL, which no
// argument can contain; spaces, line breaks and empty arguments so survive. The shell's process id
// ($$) gives each run its own file. It is written as .part and renamed to .start when complete, so
// starts() never reads half a record. The name and the temporary path stand inside single quotes
// in the script and must not contain one.
QString FakeDesktop::addRecordingProgram(const QString& name, const QString& where) {
    const QString program = where.isEmpty() ? path(QStringLiteral("bin/") + name) : where;
    const QByteArray out = (path(QStringLiteral("starts/")) + name).toUtf8();
    writeFile(program,
              "#!/bin/sh\n"
              "out='" +
                  out +
                  "'.$$\n"
                  "{ printf '%s\\0' \"$(pwd)\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; }"
                  " > \"$out.part\" && mv \"$out.part\" \"$out.start\"\n");
    // A newly written file is not executable, and without these bits the script could not be
    // started.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadGroup | QFile::ExeGroup);
    return program;
}

// The id is used as the file name, so it carries the .desktop ending itself. Further lines are
// added as they are and belong to the [Desktop Entry] group unless they open another.
void FakeDesktop::addApplication(const QString& id, const QString& name, const QString& exec,
                                 const QString& moreLines) {
    writeFile(
        path(QStringLiteral("data/applications/") + id),
        ("[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + moreLines)
            .toUtf8());
}

// The whole file is written anew from defaults_ each time, so defaults set earlier stay in it.
void FakeDesktop::setDefaultApplication(const QString& mediaType, const QString& id) {
    defaults_ << mediaType + QLatin1Char('=') + id;
    writeFile(path(QStringLiteral("config/mimeapps.list")),
              ("[Default Applications]\n" + defaults_.join(QLatin1Char('\n')) + "\n").toUtf8());
}

// The order is that of the file names, thus of process ids as text, not of the time of the starts:
// ".10.start" comes before ".9.start".
QList<RecordedStart> FakeDesktop::starts(const QString& name) const {
    QList<RecordedStart> found;
    const QDir folder(path(QStringLiteral("starts")));
    for (const QString& file :
         folder.entryList({name + QStringLiteral(".*.start")}, QDir::Files, QDir::Name)) {
        QFile in(folder.filePath(file));
        if (!in.open(QIODevice::ReadOnly))
            continue;
        QList<QByteArray> fields = in.readAll().split('\0');
        // A run in /tmp with the arguments "a b" and "" splits into "/tmp", "a b", "" and a last
        // empty piece after the final NUL. Only that last piece goes, so the empty argument is
        // kept.
        fields.removeLast(); // every field ends in a NUL
        RecordedStart start;
        start.workingFolder = QString::fromUtf8(fields.value(0));
        for (qsizetype i = 1; i < fields.size(); ++i)
            start.arguments << QString::fromUtf8(fields[i]);
        found.append(start);
    }
    return found;
}

// The count is a minimum, and more starts may come back. When the time runs out (at least 30
// seconds) the list may be shorter, so callers check its size.
QList<RecordedStart> FakeDesktop::waitForStarts(const QString& name, int count) const {
    // Started programs run on their own; give them ample time, but never wait without end.
    for (int round = 0; round < 1500; ++round) {
        const QList<RecordedStart> seen = starts(name);
        if (seen.size() >= count)
            return seen;
        // Lets Qt work queued in the test's own process go on while it waits.
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return starts(name);
}

} // namespace quarrix::test
