#pragma once
// The key a file's requests share the per-server limit by.
#include <QString>

namespace quarrix {

// The address's host and explicit port as the address parser reads them ("h:-1" without a
// port), whatever the letter case written.
QString ServerKeyOf(const QString& url);

} // namespace quarrix
