/*
 * Tells from the start of Qt's platform name whether windows are invisible, so options after it do
 * not matter.
 */
#include "ui/unseen_platform.h"

#include <QGuiApplication>

namespace quarrix {

bool IsUnseenPlatform(QStringView platform) {
    return platform.startsWith(u"offscreen") || platform.startsWith(u"minimal");
}

bool WindowsAreUnseen() {
    return IsUnseenPlatform(QGuiApplication::platformName());
}

} // namespace quarrix
