/*
 * Finds shipped files by trying a fixed order of folders and returning the first hit as a cleaned
 * absolute path. ShippedFilePath supplies the running program's folders, and the help pages are
 * looked up through it as well.
 */
#include "desktop/shipped_files.h"

#include "core/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quarrix {

QString ShippedFilePathIn(const QString& name, const QString& programFolder,
                          const QString& executableFolder) {
    const QStringList folders{programFolder, executableFolder,
                              executableFolder + QStringLiteral("/../share/quarrix")};
    for (const QString& folder : folders) {
        // QDir takes an empty path for the current directory, which would let an unrelated file be
        // found.
        if (folder.isEmpty())
            continue;
        const QFileInfo file(QDir(folder).filePath(name));
        if (file.isFile())
            return QDir::cleanPath(file.absoluteFilePath());
    }
    return {};
}

QString ShippedFilePath(const QString& name) {
    return ShippedFilePathIn(name, ProgramFolder(), QCoreApplication::applicationDirPath());
}

QString HelpPagePath(HelpPage page) {
    switch (page) {
    case HelpPage::UserGuide:
        return ShippedFilePath(QStringLiteral("help/index.html"));
    case HelpPage::PatternExamples:
        return ShippedFilePath(QStringLiteral("help/patterns.html"));
    }
    return {};
}

} // namespace quarrix
