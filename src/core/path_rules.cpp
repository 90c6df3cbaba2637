/*
 * Judges path texts by their characters alone, without asking the disk, and replaces characters a
 * name may not hold.
 */
#include "core/path_rules.h"

namespace quarrix {

QChar PathSeparator() {
    return QLatin1Char('/');
}

bool IsAbsolutePath(const QString& path) {
    return path.startsWith(PathSeparator());
}

int VolumePrefixLength(const QString& path) {
    const qsizetype colon = path.indexOf(QLatin1Char(':'));
    // A colon at position 0 has no name before it, and in "/a:b" a separator comes first, so
    // neither is a volume.
    if (colon <= 0 || path.left(colon).contains(PathSeparator()))
        return 0;
    if (colon + 1 < path.size() && path.at(colon + 1) != PathSeparator())
        return 0;
    return int(colon + 1);
}

const QString& NameUnsafeCharacters() {
    static const QString characters = QStringLiteral("/:*?\"|<>\\");
    return characters;
}

QString WithUnsafeCharactersReplaced(QString name) {
    for (QChar& c : name)
        if (NameUnsafeCharacters().contains(c))
            c = u'_';
    return name;
}

} // namespace quarrix
