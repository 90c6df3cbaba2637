/*
 * Runs a chain of lookups, each feeding the next: an extension gives a media type, the type gives
 * a desktop file id, and the id gives the entry. An empty string from one step passes through the
 * rest and ends as nullopt, without a process being started.
 */
#include "platform/file_associations.h"

#include "core/yield_port.h"

#include <QMimeDatabase>
#include <QProcess>

namespace quarrix {

QString MediaTypeOfExtension(const QString& extension) {
    const QString ext = extension.trimmed();
    if (ext.size() < 2 || !ext.startsWith(QLatin1Char('.')))
        return QString();
    // The database matches whole file names, so the extension gets a made-up base: ".txt" is
    // looked up as "x.txt".
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("x") + ext);
    return types.isEmpty() ? QString() : types.first().name();
}

QString DefaultApplicationId(const QString& mediaType) {
    if (mediaType.isEmpty())
        return QString();
    QProcess query;
    query.setProgram(QStringLiteral("xdg-mime"));
    query.setArguments({QStringLiteral("query"), QStringLiteral("default"), mediaType});
    query.setStandardInputFile(QProcess::nullDevice());
    query.start();
    if (!query.waitForStarted())
        return QString();
    // xdg-mime answers at once; the window keeps its events meanwhile, and a hung one is given up.
    for (int round = 0; round < 200 && !query.waitForFinished(50); ++round)
        yieldPort().yield(0);
    // The state decides, not the loop's last result: waitForFinished also returns false for a
    // process that ended during a yield. 200 rounds of 50 ms allow about ten seconds.
    if (query.state() != QProcess::NotRunning) {
        query.kill();
        query.waitForFinished();
        return QString();
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return QString();
    const QString answer = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    // "a.desktop;b.desktop" gives "a.desktop".
    return answer.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char(';'), 0, 0).trimmed();
}

std::optional<DesktopEntry> DefaultApplicationForType(const QString& mediaType) {
    const QString id = DefaultApplicationId(mediaType);
    if (id.isEmpty())
        return std::nullopt;
    return FindDesktopEntry(id);
}

std::optional<DesktopEntry> DefaultApplicationForExtension(const QString& extension) {
    return DefaultApplicationForType(MediaTypeOfExtension(extension));
}

} // namespace quarrix
