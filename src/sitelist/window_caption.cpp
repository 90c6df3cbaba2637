/*
 * Builds the main window's title from the version and the part of the list path after its last
 * separator.
 */
#include "sitelist/window_caption.h"

#include "core/path_rules.h"

#include <QStringList>

namespace quarrix {

QString VersionText(const QString& version) {
    QStringList parts = version.split(u'.');
    // A short version is padded: "1.2" becomes 1, 2, 0 and reads 1.20.
    while (parts.size() < 3)
        parts.append(QStringLiteral("0"));
    return parts[0] + u'.' + parts[1] + parts[2];
}

QString ProgramTitle() {
    return QStringLiteral("Quarrix ") + VersionText();
}

QString MainWindowCaption(const QString& urlListPath) {
    if (urlListPath.isEmpty())
        return ProgramTitle();
    const QString name = urlListPath.mid(urlListPath.lastIndexOf(PathSeparator()) + 1);
    return ProgramTitle() + QStringLiteral("　-　") + name;
}

} // namespace quarrix
