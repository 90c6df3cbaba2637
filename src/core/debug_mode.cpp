#include "core/debug_mode.h"

#include <new>

namespace quarrix {
namespace {

bool debugMode = false;

// The numbers users know from the other system's run-time errors.
constexpr int kOutOfMemory = 7;
constexpr int kInvalidCall = 5;

} // namespace

bool DebugMode() {
    return debugMode;
}

void SetDebugMode(bool on) {
    debugMode = on;
}

QString RunTimeErrorText(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return QStringLiteral("%1 メモリが不足しています。").arg(kOutOfMemory);
    return QStringLiteral("%1 %2").arg(kInvalidCall).arg(QString::fromUtf8(error.what()));
}

} // namespace quarrix
