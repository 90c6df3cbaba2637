/*
 * Keeps the viewer's own copy of a combo's text and does the arithmetic for its font size, layout
 * and position. The copy is taken in open and goes back only through cmdClose_Click, so the target
 * is untouched in between.
 */
#include "desktop/text_viewer_model.h"

#include <cmath>

namespace quarrix {

void TextViewerModel::open(TextControl& target) {
    // Kept by address: the control must outlive the viewer's use of it.
    EditTarget = &target;
    txtInput = target.text();
}

bool TextViewerModel::txtInput_KeyPress(QChar key) {
    return key == QChar(13);
}

void TextViewerModel::mnuEditFont_Chosen(int pixelHeight, double dotsPerInch) {
    txtInputFontSize = FontSizeFromPixelHeight(pixelHeight, dotsPerInch);
}

void TextViewerModel::cmdClose_Click(int index) {
    if (index == 0 && EditTarget)
        EditTarget->setText(txtInput);
}

// The sign of the height is ignored. At 96 pixels per inch, 10 pixels give 7.5 and so 8 points,
// while 14 give 10.5 and so 10.
int FontSizeFromPixelHeight(int pixelHeight, double dotsPerInch) {
    // nearbyint rounds half to even in the default rounding mode.
    return int(std::nearbyint(std::abs(pixelHeight) * 72.0 / dotsPerInch));
}

int TwipsToPixels(int twips, double dotsPerInch) {
    return int(std::lround(twips * dotsPerInch / 1440.0));
}

TextViewerLayout LayoutTextViewer(QSize inner, QSize okSize, QSize cancelSize, int textTop,
                                  int textGap) {
    TextViewerLayout layout;
    QSize size = inner;
    if (size.height() < okSize.height())
        size.setHeight(okSize.height());
    if (okSize.width() + cancelSize.width() > size.width())
        size.setWidth(okSize.width() + cancelSize.width());
    if (size != inner)
        layout.snapTo = size;

    layout.cancel = QRect(
        QPoint(size.width() - cancelSize.width(), size.height() - cancelSize.height()), cancelSize);
    // Placed against the cancel button: in a width of 300 with both buttons 80 wide, cancel starts
    // at 220 and this one at 140.
    layout.ok = QRect(
        QPoint(layout.cancel.left() - okSize.width(), size.height() - okSize.height()), okSize);
    // A window shorter than the text box's margins leaves the box empty rather than inverted.
    const int textHeight = qMax(0, layout.ok.top() - textGap - textTop);
    layout.text = QRect(0, textTop, size.width(), textHeight);
    return layout;
}

QPoint TextViewerPosition(QPoint pointer, QSize window, int comboHeight, QRect screen) {
    const int x = pointer.x() - window.width() / 2;
    int y = pointer.y() + comboHeight / 2;
    // QRect::bottom() is the last row inside the rectangle, so the edge is one further: on a
    // screen of rows 0 to 1079 a window ending at 1080 still fits.
    if (y + window.height() > screen.bottom() + 1)
        y = pointer.y() - window.height();
    return {x, y};
}

} // namespace quarrix
