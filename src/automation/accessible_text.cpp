#include "automation/accessible_text.h"

#include "automation/window_text.h"

#include <algorithm>
#include <cmath>

namespace quarrix {
namespace {

// A tenth of the side, to the nearest pixel (halves to even), never less than one.
int gridStep(int side) {
    return std::max(1, static_cast<int>(std::nearbyint(side / 10.0)));
}

} // namespace

AccessibleObject AccessibleAt(int x, int y) {
    return windowSystemPort().accessibleAt(QPoint(x, y));
}

QString AccessibleName(AccessibleObject object, int childId) {
    if (object == 0 || childId != 0)
        return QString();
    return windowSystemPort().accessibleName(object);
}

QString AccessibleNameAt(int x, int y) {
    return AccessibleName(AccessibleAt(x, y), 0);
}

QString AllAccessibleText(WindowHandle window) {
    const QRect rect = windowSystemPort().rectangle(window);
    const int stepX = gridStep(rect.width());
    const int stepY = gridStep(rect.height());
    // The right and bottom ends are the edges past the last pixel, as a rectangle's sides are.
    const int right = rect.x() + rect.width();
    const int bottom = rect.y() + rect.height();
    QString collected;
    for (int x = rect.x(); x <= right; x += stepX) {
        for (int y = rect.y(); y <= bottom; y += stepY) {
            const QString name = AccessibleNameAt(x, y);
            if (!collected.contains(name))
                collected += name + kAccessibleTextSeparator;
        }
    }
    return collected;
}

QString TextAtPoint(int x, int y, bool firstLineOnly) {
    QString text = AccessibleNameAt(x, y);
    if (text.isEmpty())
        return WindowText(windowSystemPort().windowAt(QPoint(x, y)));
    if (firstLineOnly) {
        const qsizetype end = text.indexOf(QLatin1String("\r\n"));
        if (end >= 0)
            text.truncate(end);
    }
    return text;
}

} // namespace quarrix
