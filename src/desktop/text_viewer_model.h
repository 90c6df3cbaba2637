#pragma once
// The text viewer window: a larger, wrapping editor over the text of one pattern combo of the main
// window. It writes back only when confirmed, so the combo's own change handling stores the row.
#include "core/controls.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <optional>

namespace quarrix {

class TextViewerModel {
public:
    TextControl* EditTarget = nullptr; // the combo whose text the viewer edits
    QString txtInput;
    int txtInputFontSize = 12; // points

    // The opener: takes the target's text; a second target replaces the first.
    void open(TextControl& target);
    // True when the key is dropped: Enter cannot add a line break (pasted ones stay).
    static bool txtInput_KeyPress(QChar key);
    // A font chosen in the font dialog: only its size is taken, from its pixel height.
    void mnuEditFont_Chosen(int pixelHeight, double dotsPerInch = 96);
    // cmd閉じる(0) "OK" writes the text into the target; cmd閉じる(1) "キャンセル" writes nothing.
    // Either way the window closes afterwards.
    void cmdClose_Click(int index);
};

// The point size of a font of that pixel height, rounded half to even: 13 pixels at 96 pixels per
// inch make 10 points.
int FontSizeFromPixelHeight(int pixelHeight, double dotsPerInch = 96);

// Twips (1/1440 inch) at a resolution, rounded to whole pixels.
int TwipsToPixels(int twips, double dotsPerInch);

// The inner layout after a resize, in pixels: a window smaller than its buttons snaps back to
// them; the buttons sit in the bottom right corner and the text box fills the rest.
struct TextViewerLayout {
    std::optional<QSize> snapTo; // the inner size to resize to, when the window is too small
    QRect ok;
    QRect cancel;
    QRect text;
};
// textTop: the text box's top edge; textGap: the space between the box and the buttons.
TextViewerLayout LayoutTextViewer(QSize inner, QSize okSize, QSize cancelSize, int textTop,
                                  int textGap);

// Where the viewer opens: centred on the pointer and half a combo height below it, or above the
// pointer when it would run off the bottom of the screen.
QPoint TextViewerPosition(QPoint pointer, QSize window, int comboHeight, QRect screen);

} // namespace quarrix
