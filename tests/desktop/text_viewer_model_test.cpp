/*
 * Checks the parts of the text viewer that can be worked out without showing it: font size,
 * editing and layout. Opening the model copies a combo box's text into the input and makes that
 * box the target; closing with 0 writes the input back to it, closing with 1 leaves it alone.
 * Layout and position are computed from sizes passed in.
 */
#include "desktop/text_viewer_model.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

TEST(TextViewerModel, FontSizeComesFromThePixelHeightRoundedHalfToEven) {
    // Points are the pixel height without its sign, times 72, divided by the dpi: 20 * 72 / 144 =
    // 10.
    const struct {
        int pixels;
        double dpi;
        int points;
    } cases[] = {
        {13, 96, 10},  // a 10-point choice: 9.75
        {14, 96, 10},  // 10.5 goes to the even number
        {18, 96, 14},  // 13.5 too
        {-16, 96, 12}, // the dialog may give the height as a negative number
        {20, 144, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontSizeFromPixelHeight(c.pixels, c.dpi), c.points) << c.pixels << " " << c.dpi;
}

TEST(TextViewerModel, EnterIsDroppedAndOnlyOkWritesTheLastTarget) {
    ComboControl first(QStringLiteral("cmbUrl_SubPattern"));
    ComboControl second(QStringLiteral("cmbFilePattern"));
    first.setText(QStringLiteral("a"));
    second.setText(QStringLiteral("b"));

    EXPECT_TRUE(TextViewerModel::txtInput_KeyPress(QChar(13)));
    EXPECT_FALSE(TextViewerModel::txtInput_KeyPress(QLatin1Char('a')));

    TextViewerModel model;
    model.open(first);
    model.txtInput = QStringLiteral("edited");
    model.cmdClose_Click(1);
    EXPECT_EQ(first.text(), QStringLiteral("a"));
    model.open(second);
    EXPECT_EQ(model.txtInput, QStringLiteral("b"));
    // An emptied input is a valid edit, so OK has to write the empty text too.
    model.txtInput.clear();
    model.cmdClose_Click(0);
    EXPECT_EQ(second.text(), QString());
    EXPECT_EQ(first.text(), QStringLiteral("a"));
}

TEST(TextViewerLayout, ButtonsSitBottomRightAndASmallWindowSnapsToThem) {
    const QSize ok(80, 24), cancel(90, 24);
    // Worked from the bottom right: cancel at 400 - 90 = 310, OK at 310 - 80 = 230, both at 200 -
    // 24 = 176. The text starts 4 down and ends 3 above the buttons: 176 - 3 - 4 = 169.
    const TextViewerLayout roomy = LayoutTextViewer({400, 200}, ok, cancel, 4, 3);
    EXPECT_FALSE(roomy.snapTo);
    EXPECT_EQ(roomy.cancel, QRect(310, 176, 90, 24));
    EXPECT_EQ(roomy.ok, QRect(230, 176, 80, 24));
    EXPECT_EQ(roomy.text, QRect(0, 4, 400, 169));

    // Width and height are raised separately, to at least 80 + 90 = 170 and 24.
    const struct {
        QSize inner;
        QSize snapped;
    } small[] = {{{100, 200}, {170, 200}}, {{400, 10}, {400, 24}}, {{5, 5}, {170, 24}}};
    for (const auto& c : small) {
        const TextViewerLayout layout = LayoutTextViewer(c.inner, ok, cancel, 4, 3);
        ASSERT_TRUE(layout.snapTo);
        EXPECT_EQ(*layout.snapTo, c.snapped);
        EXPECT_GE(layout.text.height(), 0);
    }
}

TEST(TextViewerLayout, OpensBelowThePointerOrAboveItAtTheScreenBottom) {
    const QRect screen(0, 0, 1280, 1024);
    // Centred on the pointer, 500 - 400 / 2 = 300, and 10 below it. At 950 the bottom would be
    // 1110, so it moves above: 950 - 150 = 800. At 864 it ends at exactly 1024 and still fits.
    EXPECT_EQ(TextViewerPosition({500, 300}, {400, 150}, 20, screen), QPoint(300, 310));
    EXPECT_EQ(TextViewerPosition({500, 950}, {400, 150}, 20, screen), QPoint(300, 800));
    EXPECT_EQ(TextViewerPosition({500, 864}, {400, 150}, 20, screen), QPoint(300, 874));
}

} // namespace
} // namespace quarrix
