/*
 * Exercises the search dialog on a list of four rows, typing and clicking as a user would and
 * reading the outcome from the list's current row and selection. The fixture builds the list
 * first, hands it to the dialog and shows the dialog before each test. The last test goes through
 * FindDialog::open() instead, to check that one dialog is reused while it lives and is gone after
 * closing.
 */
#include "support/listed_rows.h"
#include "support/qt_printers.h"
#include "ui/find_dialog.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

// Rows 0 and 2 match "MP3", the latter in full-width letters, and rows 1 and 3 match "wav". The
// indexes expected below follow from this order.
const QStringList kRows{
    QStringLiteral("\t2024/01/01 00:00:00\t1\ta.mp3\thttp://h/\tp\thttp://h/a.mp3"),
    QStringLiteral("\t2024/01/01 00:00:00\t1\tb.wav\thttp://h/\tp\thttp://h/b.wav"),
    QStringLiteral("\t2024/01/01 00:00:00\t1\tＣ.ＭＰ３\thttp://h/\tp\thttp://h/c"),
    QStringLiteral("\t2024/01/01 00:00:00\t1\td.wav\thttp://h/\tp\thttp://h/d.wav")};

using RowList = test::ListedRows;

struct FindDialogTest : ::testing::Test {
    // Row 2 is current at the start, which the wrap and Enter tests count on. The list is declared
    // before the dialog because members are built in that order.
    RowList rows{kRows, 2};
    FindDialog dialog{rows};
    QLineEdit* text = dialog.findChild<QLineEdit*>(QStringLiteral("txtStrSearch"));
    QPushButton* next = dialog.findChild<QPushButton*>(QStringLiteral("cmdSearch(0)"));
    QPushButton* all = dialog.findChild<QPushButton*>(QStringLiteral("cmdSearch(1)"));

    void SetUp() override {
        // A null pointer means an object name has changed; a fatal failure here keeps the test
        // body from running.
        ASSERT_TRUE(text && next && all);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
};

TEST_F(FindDialogTest, IsAFixedTopmostWindowWithButtonsFollowingTheText) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("検索"));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Equal minimum and maximum sizes are what makes the window fixed.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(all->isEnabled());
    QTest::keyClick(text, Qt::Key_M);
    EXPECT_TRUE(next->isEnabled());
    EXPECT_TRUE(all->isEnabled());
    QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(all->isEnabled());
}

TEST_F(FindDialogTest, FindNextWrapsAndFindAllStartsBelowTheCurrentRow) {
    QTest::keyClicks(text, QStringLiteral("MP3"));
    QTest::mouseClick(next, Qt::LeftButton); // from row 2, the last match: wraps to the top
    EXPECT_EQ(rows.currentRow(), 0);
    EXPECT_EQ(rows.selected(), (std::set<qsizetype>{0}));
    QTest::mouseClick(next, Qt::LeftButton); // full-width letters match too
    EXPECT_EQ(rows.currentRow(), 2);
    EXPECT_EQ(rows.selected(), (std::set<qsizetype>{2}));

    text->clear();
    QTest::keyClicks(text, QStringLiteral("wav"));
    // Back to row 0, so that both matches lie below it: find-all selects 1 and 3 and makes the
    // last one current.
    rows.setListIndex(0);
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_EQ(rows.currentRow(), 3);
    EXPECT_EQ(rows.selected(), (std::set<qsizetype>{1, 3}));
    QTest::mouseClick(all, Qt::LeftButton); // nothing below the last match
    // Find-all does not wrap as find-next does: row 3 stays current, but the selection of 1 and 3
    // is cleared.
    EXPECT_EQ(rows.currentRow(), 3);
    EXPECT_TRUE(rows.selected().empty());
}

TEST_F(FindDialogTest, EnterInAnEmptyBoxTakesTheNextRowAndWrapsFromTheLast) {
    // With no text, matching plays no part: row 2 leads to 3, the last of four, and then to 0.
    // Key_Return is the main key and Key_Enter the keypad's.
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(rows.currentRow(), 3);
    EXPECT_EQ(rows.selected(), (std::set<qsizetype>{3}));
    QTest::keyClick(text, Qt::Key_Enter);
    EXPECT_EQ(rows.currentRow(), 0);
    EXPECT_EQ(rows.selected(), (std::set<qsizetype>{0}));
}

TEST(FindDialogOpen, ASecondOpenBringsTheSameDialogWithItsText) {
    RowList rows{kRows};
    // QPointer becomes null when the dialog is deleted, so the test can check for that without
    // touching a dead object.
    QPointer<FindDialog> first = FindDialog::open(rows);
    first->findChild<QLineEdit*>(QStringLiteral("txtStrSearch"))->setText(QStringLiteral("wav"));
    EXPECT_EQ(FindDialog::open(rows), first.data());
    EXPECT_EQ(first->findChild<QLineEdit*>(QStringLiteral("txtStrSearch"))->text(),
              QStringLiteral("wav"));

    // Closed with its title-bar button it is gone; the next one starts empty.
    first->close();
    // Deletion after a close is deferred, and no event loop runs here to carry it out, so it is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    FindDialog* second = FindDialog::open(rows);
    EXPECT_TRUE(second->findChild<QLineEdit*>(QStringLiteral("txtStrSearch"))->text().isEmpty());
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace quarrix
