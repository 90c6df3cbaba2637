/*
 * Exercises the file list from outside: rows go in as tab-separated text, a command runs, and the
 * tests look at the rows, the clipboard, the messages shown or the actions called. Sorting keeps
 * its direction in the list's Tag, so sorting the same list again reverses the order. Copying
 * takes the selected rows, while deleting and playing also depend on a current row. Commands that
 * open a row resolve its link to an address and hand it to replaceable actions, which the tests
 * record instead of starting programs.
 */
#include "crawl/file_list.h"

#include "core/clipboard_port.h"
#include "crawl/file_list_row.h"
#include "support/file_rows.h"
#include "support/readable_values.h"
#include "support/scripted_ports.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::PrintTo;

class FileListTest : public testing::Test {
protected:
    // Takes one tab-separated text per row. Appending leaves the list without a current row, so a
    // test that needs one sets it afterwards.
    void fill(const QStringList& rows) {
        for (const QString& row : rows)
            list.lstUrl_All.appendRow(FileListRow::FromText(row));
    }
    // The first click sorts descending, so ascending takes two.
    void sortAscending(int column) {
        list.SortFileList(column);
        list.SortFileList(column);
    }
    // Values come in the list's present order, which is how the tests see the effect of a sort.
    QStringList column(int position) const {
        QStringList values;
        for (const FileListRow& row : list.lstUrl_All.rows())
            values.append(row[position]);
        return values;
    }

    FileList list;
    test::CountingYield yield;
    test::ScriptedMessages messages;
};

// Tag holds the direction of the last sort, "1" for descending and "0" for ascending, and it is
// shared by all columns. The third click sorts by field 5, which is empty in every row, so the
// links c, b, a there come from the tie-break on the other fields.
TEST_F(FileListTest, EachSortFlipsTheOneDirectionStartingDescending) {
    fill({u"\t\t\tb"_s, u"\t\t\ta"_s, u"\t\t\tc"_s});
    const struct {
        int column;
        const char* tag;
        QStringList links;
    } clicks[] = {
        {3, "1", {u"c"_s, u"b"_s, u"a"_s}},
        {3, "0", {u"a"_s, u"b"_s, u"c"_s}},
        {5, "1", {u"c"_s, u"b"_s, u"a"_s}}, // another column, same direction
    };
    // The clicks build on each other: each expected direction depends on the Tag left by the click
    // before.
    for (const auto& click : clicks) {
        list.SortFileList(click.column);
        EXPECT_EQ(list.lstUrl_All.Tag, QString::fromLatin1(click.tag));
        EXPECT_EQ(column(3), click.links);
    }
}

TEST_F(FileListTest, OddTagTextCountsByItsNumericValue) {
    list.lstUrl_All.Tag = u"0.4"_s; // rounds to 0: the next direction is descending
    list.SortFileList(3);
    EXPECT_EQ(list.lstUrl_All.Tag, u"1"_s);
}

// The rows and the expected order are whole row texts, so a case can also show what happens to
// fields outside the sorted column.
struct SortCase {
    const char* name;
    int column;
    QStringList rows;
    QStringList ascending;
};

class SortFileListTest : public testing::TestWithParam<SortCase> {};

// A fresh list sorts descending first. That order must be the exact reverse of the ascending one,
// so the tie-break turns round together with the key; a sort that left tied rows in their old
// order would fail here.
TEST_P(SortFileListTest, OrdersRowsByTheirKeys) {
    test::CountingYield yield;
    FileList list;
    list.lstUrl_All.setRows(test::RowsFromTexts(GetParam().rows));
    list.SortFileList(GetParam().column);
    QStringList descending = GetParam().ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(test::RowTexts(list.lstUrl_All), descending);
    list.SortFileList(GetParam().column);
    EXPECT_EQ(test::RowTexts(list.lstUrl_All), GetParam().ascending);
}

// Keys compare as text, character by character. Sizes still sort by amount because of their
// padding: in "   999" and " 1,000" the second characters are a blank and 1, and the blank is
// lower. A hyphen sorts before digits, so "-" comes ahead of the dates. In the tie case the row
// marked x goes last although its b is below c, because field 0 is compared before field 4.
INSTANTIATE_TEST_SUITE_P(
    Rows, SortFileListTest,
    testing::Values(
        SortCase{"SizeByRightAlignment",
                 2,
                 {u"\t-\t 1,000\ta"_s, u"\t-\t   999\tb"_s, u"\t-\t     -\tc"_s},
                 {u"\t-\t     -\tc"_s, u"\t-\t   999\tb"_s, u"\t-\t 1,000\ta"_s}},
        SortCase{"DatesAndHyphenFirst",
                 1,
                 {u"\t2011/11/02 00:00:00\t\ta"_s, u"\t-\t\tb"_s, u"\t2011/10/31 23:59:59\t\tc"_s},
                 {u"\t-\t\tb"_s, u"\t2011/10/31 23:59:59\t\tc"_s, u"\t2011/11/02 00:00:00\t\ta"_s}},
        SortCase{"MissingFieldSortsAsEmpty",
                 6,
                 {u"\t\t\tz\t\tz\thttp://h/z"_s, u"\t\t\ty\t\ty"_s},
                 {u"\t\t\ty\t\ty"_s, u"\t\t\tz\t\tz\thttp://h/z"_s}},
        SortCase{"TiesOrderedByOtherFieldsLeftToRight",
                 3,
                 {u"x\t\t\tsame\tb"_s, u"\t\t\tsame\tc"_s, u"\t\t\tsame\ta"_s},
                 {u"\t\t\tsame\ta"_s, u"\t\t\tsame\tc"_s, u"x\t\t\tsame\tb"_s}},
        SortCase{"PrefixBeforeLongerValue",
                 3,
                 {u"\t\t\tab\t1"_s, u"\t\t\ta\t2"_s},
                 {u"\t\t\ta\t2"_s, u"\t\t\tab\t1"_s}},
        SortCase{"ExactCaseByCharacterCode",
                 3,
                 {u"\t\t\tb"_s, u"\t\t\tB"_s, u"\t\t\ta"_s, u"\t\t\t全"_s},
                 {u"\t\t\tB"_s, u"\t\t\ta"_s, u"\t\t\tb"_s, u"\t\t\t全"_s}},
        // A marked row's text goes on with a TAB after the fields of its unmarked twin.
        SortCase{"MarkedTextAfterItsTwin",
                 1,
                 {u"\t\t\ta\tb\tc\td\t"_s, u"\t\t\ta\tb\tc\td"_s, u"\t\t\ta\tb\tc"_s},
                 {u"\t\t\ta\tb\tc"_s, u"\t\t\ta\tb\tc\td"_s, u"\t\t\ta\tb\tc\td\t"_s}},
        SortCase{"EmptyList", 0, {}, {}}),
    test::CaseName());

// The sort empties the selection and the current row as well, since row positions mean something
// else once the order has changed.
TEST_F(FileListTest, SortShowsAPlaceholderWhileItWorks) {
    fill({u"\t\t\tb"_s, u"\t\t\ta"_s});
    list.lstUrl_All.setSelected(0, true);
    list.lstUrl_All.setListIndex(1);
    QStringList shown;
    // The callback runs inside SortFileList, the only moment the placeholder can be seen. If the
    // sort never yielded, shown would stay empty and the check would fail.
    yield.onYield = [&](int) { shown = test::RowTexts(list.lstUrl_All); };
    list.SortFileList(3);
    EXPECT_EQ(shown, QStringList{u"・・・ソート中・・・"_s});
    EXPECT_EQ(list.lstUrl_All.selectedCount(), 0);
    EXPECT_EQ(list.lstUrl_All.ListIndex(), -1);
}

// Rows are selected as 3, 0, 2 but copied in list order, with their inner tabs kept and a line end
// after the last one too. With nothing selected, the copy replaces the earlier clipboard text with
// an empty one.
TEST_F(FileListTest, CopyPutsSelectedRowsInOrderEachEndedByCrLf) {
    fill({u"r0\tx"_s, u"r1"_s, u"r2"_s, u"r3"_s});
    for (qsizetype row : {3, 0, 2})
        list.lstUrl_All.setSelected(row, true);
    list.CopySelectedRows();
    EXPECT_EQ(clipboardPort().text(), u"r0\tx\r\nr2\r\nr3\r\n"_s);

    list.lstUrl_All.setAllSelected(false);
    list.CopySelectedRows();
    EXPECT_EQ(clipboardPort().text(), QString());
}

// Rows 1 and 4 are selected and row 2 is only current; all three go, leaving r0 and r3. Removal
// has to allow for positions shifting as rows disappear. The count label keeps its 5, so deleting
// does not touch it.
TEST_F(FileListTest, DeleteRemovesTheCurrentRowAndTheSelectedOnesAfterAsking) {
    fill({u"r0"_s, u"r1"_s, u"r2"_s, u"r3"_s, u"r4"_s});
    list.lblUrl_All_Cnt.setCaption(u"5"_s);
    list.lstUrl_All.setSelected(1, true);
    list.lstUrl_All.setSelected(4, true);
    list.lstUrl_All.setListIndex(2); // Ctrl-click away: current but not selected

    // The answer has to be queued before the call, because the question is asked and answered
    // inside DeleteFileRows.
    messages.answers = {MessageAnswer::Ok};
    list.DeleteFileRows();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, u"選択行を削除して宜しいですか？"_s);
    EXPECT_EQ(messages.shown[0].title, u"削除確認"_s);
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::OkCancelDefaultCancel);
    EXPECT_EQ(test::RowTexts(list.lstUrl_All), (QStringList{u"r0"_s, u"r3"_s}));
    EXPECT_EQ(list.lstUrl_All.selectedCount(), 0);
    EXPECT_EQ(list.lblUrl_All_Cnt.caption(), u"5"_s);
}

// A selected row alone does not start a deletion; a current row is needed before the question
// appears. Three calls therefore show two questions.
TEST_F(FileListTest, DeleteKeepsRowsWhenCancelledOrWithoutCurrentRow) {
    fill({u"r0"_s, u"r1"_s});
    list.lstUrl_All.setSelected(0, true);
    list.DeleteFileRows(); // no current row: not even asked
    EXPECT_TRUE(messages.shown.isEmpty());

    list.lstUrl_All.setListIndex(0);
    messages.answers = {MessageAnswer::Cancel};
    list.DeleteFileRows();
    list.DeleteFileRows(); // unanswered: the default button keeps the rows too
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(list.lstUrl_All.count(), 2);
}

struct AddressCase {
    const char* name;
    QString row;
    QString play;
    QString site;
};

class RowAddressTest : public testing::TestWithParam<AddressCase> {};

// The root is passed under both rules, but only Play falls back to it when the row has no base.
TEST_P(RowAddressTest, ResolvesLinkAgainstBase) {
    const QString root = u"http://root.example/top/"_s;
    const FileListRow row = FileListRow::FromText(GetParam().row);
    EXPECT_EQ(RowAddress(row, RowAddressRule::Play, root), GetParam().play);
    EXPECT_EQ(RowAddress(row, RowAddressRule::Site, root), GetParam().site);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowAddressTest,
    testing::Values(
        AddressCase{"RelativeWithBase", u"\t-\t     -\tb/c.mp3\thttp://h.example/a\tp\tabs"_s,
                    u"http://h.example/a/b/c.mp3"_s, u"http://h.example/a/b/c.mp3"_s},
        AddressCase{"DateFormatRowUsesRoot", u"\t\t\tx.mp3\t\tx.mp3"_s,
                    u"http://root.example/top/x.mp3"_s, u"/x.mp3"_s},
        AddressCase{"StreamKeptForPlaying", u"\t\t\tMMS://s.example/live\thttp://h.example"_s,
                    u"MMS://s.example/live"_s, u"http://h.example/MMS://s.example/live"_s},
        AddressCase{"AbsoluteKept", u"\t\t\thttps://f.example/a.pdf\thttp://h.example"_s,
                    u"https://f.example/a.pdf"_s, u"https://f.example/a.pdf"_s}),
    test::CaseName());

// Records what the actions were called with, in call order. fetchResult is the input: the value
// the next fetch returns.
struct Launched {
    QStringList programs;
    QStringList browsed;
    QList<QStringList> shownTexts;
    QStringList fetched;
    int fetchResult = 0;
};

// The actions capture the fixture and write into launched, which is destroyed before the list in
// the base class, so the list must not call them during teardown.
class FileRowCommandTest : public FileListTest {
protected:
    void SetUp() override {
        FileRowActions actions;
        actions.LaunchProgram = [this](const QString& a) { launched.programs.append(a); };
        actions.OpenInBrowserWindow = [this](const QString& a) { launched.browsed.append(a); };
        actions.ShowTextInNotepad = [this](const QString& text, const QString& title) {
            launched.shownTexts.append({text, title});
        };
        // The text is filled in whatever the result is, so a test with a failing fetch shows that
        // the result decides and not the presence of text.
        actions.FetchPage = [this](const QString& address, QString& text) {
            launched.fetched.append(address);
            text = u"<html>source</html>"_s;
            return launched.fetchResult;
        };
        list.setActions(actions);
    }
    Launched launched;
};

// The first row has no base, so the root is used and a slash is added between the two. The second
// link is already absolute and only loses the blanks around it.
TEST_F(FileRowCommandTest, PlayOpensTheCurrentRowsAddress) {
    fill({u"\t\t\tx.mp3\t\tx.mp3"_s, u"\t\t\t  http://h.example/a.mp3 \t"_s});
    list.lstUrl_All.setListIndex(0);
    list.PlayFileRow(u"http://root.example/d"_s);
    list.lstUrl_All.setListIndex(1);
    list.PlayFileRow(u"http://root.example/d"_s);
    EXPECT_EQ(launched.programs,
              (QStringList{u"http://root.example/d/x.mp3"_s, u"http://h.example/a.mp3"_s}));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(FileRowCommandTest, PlayStartsNothingLocalThatAPageNamed) {
    // The page's base element named a local folder, or another scheme.
    fill({u"\t-\t     -\txterm\t/usr/bin\thttp://h.example/p.html\t/usr/bin/xterm"_s,
          u"\t-\t     -\tsh\tfile:///bin\thttp://h.example/p.html\tfile:///bin/sh"_s,
          u"\t-\t     -\tb.mp3\tHTTP://h.example/a\thttp://h.example/p.html\t"_s});
    for (int row = 0; row < 3; ++row) {
        list.lstUrl_All.setListIndex(row);
        list.PlayFileRow(u"http://root.example"_s);
    }
    EXPECT_EQ(launched.programs, QStringList{u"HTTP://h.example/a/b.mp3"_s});
}

// A valid current row is not enough when several rows are selected: the message appears and
// nothing is launched.
TEST_F(FileRowCommandTest, PlayWantsOneSelectedRow) {
    fill({u"\t\t\ta.mp3"_s, u"\t\t\tb.mp3"_s});
    list.lstUrl_All.setListIndex(0);
    list.lstUrl_All.setAllSelected(true);
    list.PlayFileRow(u"http://root.example"_s);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, u"選択は１個にして下さい。"_s);
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(launched.programs.isEmpty());
}

TEST_F(FileRowCommandTest, PlayWithoutCurrentRowStartsNothing) {
    fill({u"\t\t\ta.mp3"_s});
    list.PlayFileRow(QString());
    EXPECT_TRUE(launched.programs.isEmpty());
}

// The base already ends with a slash, and no second one is added.
TEST_F(FileRowCommandTest, SiteOpensTheResolvedAddressInTheBrowser) {
    fill({u"\t\t\tb.html\thttp://h.example/a/\tp"_s});
    list.lstUrl_All.setListIndex(0);
    list.OpenFileRowSite();
    EXPECT_EQ(launched.browsed, QStringList{u"http://h.example/a/b.html"_s});
}

// On success the window gets the fetched text, with the resolved address as its title. On failure
// the message names the link as it stands in the row, "b.html", not the resolved address.
TEST_F(FileRowCommandTest, SourceIsShownOnlyWhenTheFetchGivesExactlyZero) {
    fill({u"\t\t\tb.html\thttp://h.example/a"_s});
    list.lstUrl_All.setListIndex(0);
    list.OpenFileRowSource();
    ASSERT_EQ(launched.shownTexts.size(), 1);
    EXPECT_EQ(launched.shownTexts[0],
              (QStringList{u"<html>source</html>"_s, u"http://h.example/a/b.html"_s}));

    // A positive and a negative result are both failures, so testing only for negative values
    // would not do. The messages are cleared each time so that the size check counts one call.
    for (int result : {404, -1}) {
        launched.fetchResult = result;
        messages.shown.clear();
        list.OpenFileRowSource();
        ASSERT_EQ(messages.shown.size(), 1) << result;
        EXPECT_EQ(messages.shown[0].text, u"このＵＲＬは無効です。\r\n\r\nb.html"_s);
    }
    // Still the one text from the successful fetch: neither failure showed its source.
    EXPECT_EQ(launched.shownTexts.size(), 1);
}

// An empty list has neither a tip nor a context menu; both depend on the rows present, not on the
// count label.
TEST_F(FileListTest, ToolTipCountsRows) {
    EXPECT_EQ(list.toolTipText(), QString());
    EXPECT_FALSE(list.contextMenuAvailable());
    for (int i = 0; i < 12; ++i)
        list.lstUrl_All.appendRow(NoteRow(u"r"_s));
    EXPECT_EQ(list.toolTipText(), u"12個"_s);
    EXPECT_TRUE(list.contextMenuAvailable());
}

// Play and download are switched by separate calls, so a change of mode needs both. Only these two
// entries are affected, and returning to files enables them again.
TEST_F(FileListTest, ChildPageModeDisablesPlayAndDownloadUntilTheNextFileGeneration) {
    // Reads the entries afresh at each call and keeps the menu's order, which the expected names
    // follow.
    const auto disabled = [this] {
        QStringList names;
        for (const FileListMenuEntry& entry : list.contextMenuEntries()) {
            if (!entry.enabled)
                names.append(entry.name);
        }
        return names;
    };
    EXPECT_TRUE(disabled().isEmpty());
    list.enablePlayForMode(ListMode::ChildPages);
    list.enableDownloadForMode(ListMode::ChildPages);
    EXPECT_EQ(disabled(),
              (QStringList{u"mnuContext_List_Download_Kobetu"_s, u"mnuContext_List_Play"_s}));
    list.enablePlayForMode(ListMode::Files);
    list.enableDownloadForMode(ListMode::Files);
    EXPECT_TRUE(disabled().isEmpty());
    EXPECT_EQ(list.contextMenuEntries().size(), 12);
}

} // namespace
} // namespace quarrix
