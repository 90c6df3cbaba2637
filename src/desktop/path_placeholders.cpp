/*
 * Turns a name in angle brackets into a folder of this system and puts that folder into paths.
 * Both public functions look the text up in one table that pairs each name with a function, and
 * that function runs only after a match, so the disk is searched for the office suite only when
 * its placeholder is used.
 */
#include "desktop/path_placeholders.h"

#include "core/path_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quarrix {
namespace {

// The office suite keeps its programs in one folder: the distribution's, else a vendor build in
// /opt (the newest version first).
QString officeProgramFolder() {
    QStringList candidates{QStringLiteral("/usr/lib/libreoffice/program")};
    const QStringList vendorBuilds =
        QDir(QStringLiteral("/opt"))
            .entryList({QStringLiteral("libreoffice*")}, QDir::Dirs | QDir::NoDotAndDotDot,
                       QDir::Name | QDir::Reversed);
    for (const QString& build : vendorBuilds)
        candidates << QStringLiteral("/opt/") + build + QStringLiteral("/program");
    for (const QString& folder : candidates) {
        // A folder counts only when it holds an executable soffice, so one left behind without the
        // program is passed over.
        if (QFileInfo(folder + QStringLiteral("/soffice")).isExecutable())
            return folder;
    }
    return QString();
}

QString desktopFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}
QString windowsFolder() {
    return QStringLiteral("/usr");
}
QString systemFolder() {
    return QStringLiteral("/usr/bin");
}
QString programFilesFolder() {
    return QStringLiteral("/opt");
}

// The folder is a function, not a stored string, so it is worked out anew on each use and follows
// a changed desktop setting.
struct Placeholder {
    QLatin1String name;
    QString (*folder)();
};

const Placeholder kPlaceholders[] = {
    {QLatin1String("<DESKTOP>"), desktopFolder},
    {QLatin1String("<WINDOWS>"), windowsFolder},
    {QLatin1String("<SYSTEM>"), systemFolder},
    {QLatin1String("<PROGRAM_FILES>"), programFilesFolder},
    {QLatin1String("<OFFICE>"), officeProgramFolder},
};

// Compares the whole text, brackets included. The result points into the static table, so it stays
// valid and must not be freed.
const Placeholder* findPlaceholder(const QString& text) {
    for (const Placeholder& placeholder : kPlaceholders) {
        if (text.compare(placeholder.name, Qt::CaseInsensitive) == 0)
            return &placeholder;
    }
    return nullptr;
}

} // namespace

QString PlaceholderFolder(const QString& placeholder) {
    const Placeholder* known = findPlaceholder(placeholder);
    return known ? known->folder() : QString();
}

QString ExpandPathPlaceholders(const QString& path) {
    const qsizetype open = path.indexOf(QLatin1Char('<'));
    const qsizetype close = path.lastIndexOf(QLatin1Char('>'));
    if (open < 0 || close < open)
        return path;
    const QString placeholder = path.mid(open, close - open + 1);
    const Placeholder* known = findPlaceholder(placeholder);
    if (!known)
        return path;
    const QString folder = known->folder();

    QString expanded;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = path.indexOf(placeholder, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        // The search goes on in the original path, so an inserted folder is never scanned for
        // placeholders itself. "<SYSTEM>ls" becomes "/usr/bin", a separator and "ls".
        expanded += path.mid(from, at - from) + folder;
        from = at + placeholder.size();
        if (from >= path.size() || path.at(from) != PathSeparator())
            expanded += PathSeparator();
    }
    return expanded + path.mid(from);
}

} // namespace quarrix
