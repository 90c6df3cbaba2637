#pragma once
// Folders are stored relative to the program's folder where that is possible, so a URL list keeps
// working when the program's folder moves together with its save folders.
#include <QString>

namespace quarrix {

// `folder` relative to `base`: "sub/dir" below it, "../other" beside it, "" for base itself. A
// folder on another filesystem (or a volume path), or one beginning with "//", is kept as it is.
// Parts compare with letter case.
QString RelativePath(const QString& folder, const QString& base);

} // namespace quarrix
