/*
 * Chooses the folder the program keeps its files in and can freeze that choice for a while. An
 * override wins, then an executable folder holding Conf.txt, then the application data folder.
 * ProgramFolder works this out anew on each call unless a ProgramFolderHold is alive, when it
 * returns the folder stored by the first hold.
 */
#include "core/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace quarrix {
namespace {

QString& overrideFolder() {
    static QString folder;
    return folder;
}

QString withoutTrailingSlash(QString folder) {
    // The size test spares the root: "/" stays "/" instead of becoming empty.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

struct Held {
    int depth = 0;
    QString folder;
};

Held& held() {
    static Held hold;
    return hold;
}

QString created(const QString& folder) {
    QDir().mkpath(folder);
    return folder;
}

} // namespace

QString ProgramFolderFor(const QString& executableFolder) {
    if (!overrideFolder().isEmpty())
        return created(overrideFolder());
    if (!executableFolder.isEmpty() && QFileInfo(executableFolder + "/Conf.txt").isFile())
        return withoutTrailingSlash(QDir::cleanPath(executableFolder));
    // The folder is named here rather than taken from the application's name, so it stays the
    // same whatever names the application object carries.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return created(withoutTrailingSlash(QDir::cleanPath(data + "/Quarrix")));
}

// Repeats the first two choices of ProgramFolderFor without creating anything, so a change to that
// order belongs in both.
bool ProgramFolderLacksHome(const QString& executableFolder) {
    if (!overrideFolder().isEmpty() ||
        (!executableFolder.isEmpty() && QFileInfo(executableFolder + "/Conf.txt").isFile()))
        return false;
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME counts as unset, so HOME must then be present.
    return (dataHome.isEmpty() || QDir::isRelativePath(dataHome)) &&
           qEnvironmentVariableIsEmpty("HOME");
}

bool FolderWritable(const QString& folder) {
    // The permission bits do not tell it all (a read-only mount, a path through a file, root).
    QTemporaryFile probe(folder + QStringLiteral("/.quarrix-write-test-XXXXXX"));
    return QFileInfo(folder).isDir() && probe.open();
}

QString ProgramFolder() {
    if (held().depth > 0)
        return held().folder;
    return ProgramFolderFor(QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                         : QString());
}

ProgramFolderHold::ProgramFolderHold() {
    // The folder has to be found before the depth rises: from depth 1 on, ProgramFolder answers
    // from this very field, which is still empty.
    if (held().depth == 0)
        held().folder = ProgramFolder();
    ++held().depth;
}

ProgramFolderHold::~ProgramFolderHold() {
    if (--held().depth == 0)
        held().folder.clear();
}

void SetProgramFolderOverride(const QString& folder) {
    overrideFolder() = folder.isEmpty() ? QString() : withoutTrailingSlash(QDir::cleanPath(folder));
}

} // namespace quarrix
