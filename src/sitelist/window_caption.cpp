/*
 * Builds the title texts, showing a list by its file name alone.
 */
#include "sitelist/window_caption.h"

#include "core/path_rules.h"
#include "core/version_text.h"

namespace quarrix {

QString ProgramTitle() {
    return QStringLiteral("Quarrix ") + VersionText();
}

QString MainWindowCaption(const QString& urlListPath) {
    if (urlListPath.isEmpty())
        return ProgramTitle();
    // Without a separator lastIndexOf gives -1, so mid(0) keeps the whole text.
    const QString name = urlListPath.mid(urlListPath.lastIndexOf(PathSeparator()) + 1);
    return ProgramTitle() + QStringLiteral("　-　") + name;
}

} // namespace quarrix
