/*
 * Checks the find model against a plain list of rows: which row a text is found in, and how the
 * two search buttons move the current row and the selection. FindRowContaining does the matching
 * from a given row on and returns -1 for no match. FindModel is driven as a form would drive it,
 * text change first, then button 0 for the next match or button 1 for the matches below.
 */
#include "shell/find_model.h"
#include "support/listed_rows.h"
#include "support/qt_printers.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

using RowList = test::ListedRows;

// Rows laid out as file-list rows: mark, modified time, size, link, base, page, address.
QString fileRow(const QString& link, const QString& time = QStringLiteral("2024/01/02 03:04:05"),
                const QString& base = QStringLiteral("http://h.example/dir/")) {
    // The last column joins base and link, so a word in the base occurs twice in a row.
    return QStringList{QString(),  time, QStringLiteral("1234"),
                       link,       base, QStringLiteral("http://h.example/index.html"),
                       base + link}
        .join(QLatin1Char('\t'));
}

TEST(FindRowContaining, FoldsCaseAndWidthAndSearchesTheWholeRow) {
    RowList list({fileRow(QStringLiteral("song.mp3")), fileRow(QStringLiteral("ＳＯＮＧ２.ＭＰ３")),
                  fileRow(QStringLiteral("ｶﾀｶﾅ.wav")),
                  fileRow(QStringLiteral("other.ogg"), QStringLiteral("2023/12/31 23:59:59"),
                          QStringLiteral("http://h.example/archive/"))});
    struct Case {
        const char* text;
        int start;
        int expected;
    } cases[] = {
        {"MP3", 0, 0},                           // capitals find small letters
        {"mp3", 1, 1},                           // and the full-width forms
        {"song2", 0, 1},                         // full-width digits too
        {"カタカナ", 0, 2},                      // half-width katakana match full-width ones
        {"ｶﾀｶﾅ", 0, 2},       {"archive", 0, 3}, // only in the base address
        {"2023/12/31", 0, 3},                    // only in the modified time
        {"mp3", 2, -1},       {"missing", 0, -1}, {"", 0, 0}, {"", 4, -1},
    };
    // The start row itself is searched. An empty text matches at row 0, but from 4, past the last
    // row, nothing is left and the result is -1.
    for (const auto& c : cases)
        EXPECT_EQ(FindRowContaining(list, QString::fromUtf8(c.text), c.start), c.expected)
            << c.text;
}

TEST(FindRowContaining, EmptyTextSkipsEmptyRows) {
    RowList list({QString(), QString(), QStringLiteral("x")});
    EXPECT_EQ(FindRowContaining(list, QString(), 0), 2);
}

struct SearchCase {
    const char* name;
    int current;
    const char* text;
    int expectedCurrent;
    std::set<qsizetype> expectedSelected;
};

// Rows 0, 2 and 4 hold mp3, rows 1 and 3 wav, and row 5 alone ogg.
const QStringList kRows{QStringLiteral("a.mp3"), QStringLiteral("b.wav"), QStringLiteral("c.mp3"),
                        QStringLiteral("d.wav"), QStringLiteral("e.mp3"), QStringLiteral("f.ogg")};

// Each case starts from a fully selected list with its current row.
template <size_t N> void clickOnEach(int button, const SearchCase (&cases)[N]) {
    for (const auto& c : cases) {
        RowList list(kRows, c.current);
        // Starting with everything selected exposes a search that fails to clear the old
        // selection, even when nothing is found.
        list.setAllSelected(true);
        FindModel model(list);
        model.txtStrSearch_Change(QString::fromUtf8(c.text));
        model.cmdSearch_Click(button);
        EXPECT_EQ(list.currentRow(), c.expectedCurrent) << c.name;
        EXPECT_EQ(list.selected(), c.expectedSelected) << c.name;
    }
}

TEST(FindModel, FindNextWrapsToTheTop) {
    // The search starts below the current row and comes round to it last: from 4, row 5 fails and
    // row 0 matches; from 5, ogg is found at 5 again.
    const SearchCase cases[] = {
        {"next below", 0, "mp3", 2, {2}},
        {"from no current row", -1, "mp3", 0, {0}},
        {"wraps from the last match", 4, "mp3", 0, {0}},
        {"only match is the current row", 5, "ogg", 5, {5}},
        {"nothing matches", 3, "flac", 3, {}},
        {"empty text takes the next row", 2, "", 3, {3}},
        {"empty text from the last row", 5, "", 0, {0}},
    };
    clickOnEach(0, cases);
}

TEST(FindModel, FindAllSelectsTheMatchesBelowTheCurrentRow) {
    // This search does not wrap, and the current row moves to the last match: from 2, row 4 alone
    // is left. With no match the row stays put while the selection is emptied.
    const SearchCase cases[] = {
        {"no current row: the whole list", -1, "mp3", 4, {0, 2, 4}},
        {"the current row itself is not searched", 2, "mp3", 4, {4}},
        {"below the last match", 4, "mp3", 4, {}},
        {"nothing matches", 1, "flac", 1, {}},
    };
    clickOnEach(1, cases);
}

TEST(FindModel, ButtonsFollowTheTextAndEnterRunsFindNext) {
    RowList list(kRows, 0);
    FindModel model(list);
    int notified = 0;
    model.addObserver([&] { ++notified; });
    EXPECT_EQ(model.cmdSearchEnabled, (std::array<bool, 2>{false, false}));
    model.txtStrSearch_Change(QStringLiteral("w"));
    EXPECT_EQ(model.cmdSearchEnabled, (std::array<bool, 2>{true, true}));
    model.txtStrSearch_Change(QString());
    EXPECT_EQ(model.cmdSearchEnabled, (std::array<bool, 2>{false, false}));
    EXPECT_EQ(notified, 2);

    // Enter works while the buttons are disabled; other keys are left to the text box.
    EXPECT_FALSE(model.txtStrSearch_KeyPress(QLatin1Char('a')));
    EXPECT_EQ(list.currentRow(), 0);
    // The text is empty by now, so Enter moves from row 0 to the next row that is not empty, row
    // 1.
    EXPECT_TRUE(model.txtStrSearch_KeyPress(QChar(13)));
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_EQ(list.selected(), (std::set<qsizetype>{1}));
}

} // namespace
} // namespace quarrix
