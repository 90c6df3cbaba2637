#pragma once
// The program's version as every window, the package and --version write it.
#include <QString>

namespace quarrix {

// The major, minor and revision numbers as whole numbers without leading zeros, joined by dots:
// "0.08.1" reads 0.8.1. Missing parts count as 0.
QString VersionText(const QString& version = QStringLiteral(QUARRIX_VERSION));

} // namespace quarrix
