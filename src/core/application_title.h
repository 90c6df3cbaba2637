#pragma once
// The title of message boxes that name no title of their own.
#include <QString>

namespace quarrix {

inline QString ApplicationTitle() {
    return QStringLiteral("Quarrix");
}

} // namespace quarrix
