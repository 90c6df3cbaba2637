/*
 * Rewrites a leading non-option word in place: started in /tmp, "a.dat" "-a" becomes "-f"
 * "/tmp/a.dat" "-a".
 */
#include "file_argument.h"

#include <QFileInfo>

namespace quarrix {

void TakeFileArgument(QStringList& arguments) {
    if (arguments.isEmpty() || arguments.first().isEmpty() ||
        arguments.first().startsWith(QLatin1Char('-')))
        return;
    arguments.first() = QFileInfo(arguments.first()).absoluteFilePath();
    arguments.prepend(QStringLiteral("-f"));
}

} // namespace quarrix
