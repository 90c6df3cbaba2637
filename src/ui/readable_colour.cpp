#include "ui/readable_colour.h"

#include <algorithm>
#include <cmath>

namespace quarrix {
namespace {

double channel(double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Ordinary text needs 4.5 to be read easily.
constexpr double ReadableContrast = 4.5;

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor ReadableColour(StatusColour colour, const QPalette& palette) {
    const QColor text = palette.color(QPalette::WindowText);
    if (colour == StatusBlack)
        return text;
    const QColor wanted(colour.red, colour.green, colour.blue);
    const QColor window = palette.color(QPalette::Window);
    // A light window keeps the plain colours people know from the program.
    if (luminance(window) >= luminance(text))
        return wanted;
    // Towards the theme's (light) text colour in small steps: the hue stays recognisable.
    for (int step = 0; step <= 10; ++step) {
        const double share = step / 10.0;
        const QColor mixed = QColor::fromRgbF(
            static_cast<float>(wanted.redF() + (text.redF() - wanted.redF()) * share),
            static_cast<float>(wanted.greenF() + (text.greenF() - wanted.greenF()) * share),
            static_cast<float>(wanted.blueF() + (text.blueF() - wanted.blueF()) * share));
        if (ContrastRatio(mixed, window) >= ReadableContrast)
            return mixed;
    }
    return text;
}

} // namespace quarrix
