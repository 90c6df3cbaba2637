/*
 * Checks that CellText takes the tab-separated field at a zero-based position and cuts it to
 * kCellTextLength UTF-16 units. A position outside the row gives empty text.
 */
#include "core/cell_text.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

TEST(CellTextTest, TakesTheFieldAndCutsItToWhatACellShows) {
    const struct {
        QString row;
        int position;
        QString cell;
    } cases[] = {
        {"a\tb\tc", 0, "a"},
        {"a\tb\tc", 2, "c"},
        {"a\tb\tc", 3, ""},
        {"a\t\tc", 1, ""},
        {"", 0, ""},
        {"a", -1, ""},
        {QString(kCellTextLength, u'x'), 0, QString(kCellTextLength, u'x')},
        {"n\t" + QString(5'000'000, u'y') + "\tz", 1, QString(kCellTextLength, u'y')},
        {"n\t" + QString(5'000'000, u'y') + "\tz", 2, "z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CellText(c.row, c.position), c.cell) << c.position;
}

TEST(CellTextTest, NeverCutsASurrogatePair) {
    const QString emoji = QString::fromUtf8("😀");
    // The emoji takes two units and only its first would fit, so the cut moves back by one.
    const QString row = QString(kCellTextLength - 1, u'a') + emoji + "b";
    EXPECT_EQ(CellText(row, 0), QString(kCellTextLength - 1, u'a'));
    // One letter fewer, and the pair ends exactly at the limit: it stays and only the b goes.
    EXPECT_EQ(CellText(QString(kCellTextLength - 2, u'a') + emoji + "b", 0),
              QString(kCellTextLength - 2, u'a') + emoji);
}

} // namespace
} // namespace quarrix
