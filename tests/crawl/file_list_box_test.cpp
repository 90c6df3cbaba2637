/*
 * Checks a list of rows that tells a listener what changed, so that a view can update only those
 * rows. Each change sends a notice at once, unless a batch is open; then the changes gather into
 * one notice, sent when the batch ends or is flushed. A notice names appended, rewritten and
 * selection-changed rows by index, with -1 for no range, and a reset replaces all ranges. The last
 * test ties the two ways together: separate notices added up must equal the notice of one batch.
 */
#include "crawl/file_list_box.h"
#include "support/file_rows.h"
#include "support/readable_values.h"

#include <gtest/gtest.h>

#include <functional>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;

// Records every notice in order. Tests clear the record after preparing their rows, so that the
// counts cover only the step under test.
class FileListBoxTest : public testing::Test {
protected:
    void SetUp() override {
        box.setChangeListener([this](const FileListChange& change) { notices.append(change); });
    }
    FileListBox box;
    QList<FileListChange> notices;
};

TEST_F(FileListBoxTest, AppendsInABatchMakeOneNotice) {
    box.appendRow(NoteRow(u"first"_s));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].appendedFrom, 0);
    notices.clear();
    {
        // The notice goes out when this object is destroyed, which is why the checks on it stand
        // after the closing brace.
        FileListBatch batch(box);
        for (int i = 0; i < 1000; ++i) {
            box.appendRow(NoteRow(QString::number(i)));
            // The count already includes the new row inside the batch; only the notice is held
            // back. A thousand moves of the current row end up as one flag.
            box.setListIndex(box.count() - 1);
        }
        box.setRow(500, NoteRow(u"rewritten"_s)); // inside the appended range: no range of its own
        EXPECT_TRUE(notices.isEmpty());
    }
    ASSERT_EQ(notices.size(), 1);
    EXPECT_FALSE(notices[0].reset);
    // Row 0 was reported before the batch, so the new rows start at 1 and run to 1000.
    EXPECT_EQ(notices[0].appendedFrom, 1);
    EXPECT_EQ(notices[0].rewrittenFirst, -1);
    EXPECT_TRUE(notices[0].current);
    EXPECT_EQ(box.count(), 1001);
    EXPECT_EQ(box.rowText(500), u"rewritten"_s);
    EXPECT_EQ(box.ListIndex(), 1000);
}

TEST_F(FileListBoxTest, FlushShowsProgressInsideABatch) {
    FileListBatch batch(box);
    box.appendRow(NoteRow(u"a"_s));
    // A flush sends what has gathered and starts afresh, so the second notice begins at row 1 and
    // does not name row 0 again.
    box.flushChanges();
    box.appendRow(NoteRow(u"b"_s));
    box.flushChanges();
    box.flushChanges(); // nothing new: no notice
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[0].appendedFrom, 0);
    EXPECT_EQ(notices[1].appendedFrom, 1);
}

TEST_F(FileListBoxTest, RewritesGatherIntoARange) {
    for (const char* row : {"a", "b", "c", "d"})
        box.appendRow(NoteRow(QString::fromLatin1(row)));
    notices.clear();
    // Opens the batch by hand instead of through FileListBatch, so endBatch must be called before
    // the checks.
    box.beginBatch();
    box.setRow(2, NoteRow(u"C"_s));
    box.setRow(1, NoteRow(u"B"_s));
    box.setSelected(1, true);
    box.endBatch();
    ASSERT_EQ(notices.size(), 1);
    // Rows 2 and 1 were rewritten in falling order and still give the range 1 to 2. The selection
    // has a range of its own, here just row 1.
    EXPECT_EQ(notices[0].rewrittenFirst, 1);
    EXPECT_EQ(notices[0].rewrittenLast, 2);
    EXPECT_TRUE(notices[0].selection);
    EXPECT_EQ(notices[0].selectionFirst, 1);
    EXPECT_EQ(notices[0].selectionLast, 1);
    EXPECT_TRUE(box.isSelected(1)); // a rewrite keeps the selection
}

// A view updates only the rows a notice names, so each notice has to name every row it changed.
TEST_F(FileListBoxTest, SelectionNoticesNameTheRowsTheyChanged) {
    struct Case {
        const char* what;
        std::function<void(FileListBox&)> change;
        qsizetype first;
        qsizetype last;
    };
    // A range spans everything between its ends: changing rows 6 and 2 names 2 to 6. Row 6 counts
    // although it ends deselected, as it was before.
    const Case cases[] = {
        {"one row", [](FileListBox& b) { b.setSelected(4, true); }, 4, 4},
        {"rows apart in one batch",
         [](FileListBox& b) {
             FileListBatch batch(b);
             b.setSelected(6, true);
             b.setSelected(2, true);
             b.setSelected(6, false);
         },
         2, 6},
        {"all rows", [](FileListBox& b) { b.setAllSelected(true); }, 0, 9},
    };
    for (const Case& c : cases) {
        // setRows sends a reset of its own, so the record is cleared after it.
        box.setRows(QList<FileListRow>(10, NoteRow(u"row"_s)));
        notices.clear();
        c.change(box);
        ASSERT_EQ(notices.size(), 1) << c.what;
        EXPECT_TRUE(notices[0].selection) << c.what;
        EXPECT_EQ(notices[0].selectionFirst, c.first) << c.what;
        EXPECT_EQ(notices[0].selectionLast, c.last) << c.what;
    }
    // After a reset in the same batch the view reads every row again: no range.
    notices.clear();
    {
        FileListBatch batch(box);
        // Selected before the reset and, below, after it: neither row may leave a range in the
        // notice.
        box.setSelected(3, true);
        box.setRows(QList<FileListRow>(4, NoteRow(u"row"_s)));
        box.setSelected(1, true);
    }
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].reset);
    EXPECT_EQ(notices[0].selectionFirst, -1);
}

TEST_F(FileListBoxTest, RemovalResetsAndKeepsTheOtherRowsSelection) {
    for (const char* row : {"a", "b", "c", "d", "e"})
        box.appendRow(NoteRow(QString::fromLatin1(row)));
    box.setSelected(1, true);
    box.setSelected(3, true);
    box.setListIndex(2);
    notices.clear();
    // The indexes come unsorted, with a duplicate and two outside the list. Only rows 0 and 3 go,
    // each once.
    box.removeRows({3, 0, 3, -1, 99});
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].reset);
    EXPECT_EQ(test::RowTexts(box), (QStringList{u"b"_s, u"c"_s, u"e"_s}));
    // Row "b" stays selected and moves from index 1 to 0, while the selection of "d" goes with its
    // row. The current row is dropped even though "c", which held it, is still there.
    EXPECT_EQ(box.selectedRows(), QList<qsizetype>{0});
    EXPECT_EQ(box.selectedCount(), 1);
    EXPECT_EQ(box.ListIndex(), -1);
}

TEST_F(FileListBoxTest, AppendAfterResetStaysAReset) {
    box.appendRow(NoteRow(u"old"_s));
    notices.clear();
    {
        FileListBatch batch(box);
        box.clear();
        box.appendRow(NoteRow(u"new"_s));
    }
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].reset);
    // A reset already tells the view to read every row, so the append adds no range.
    EXPECT_EQ(notices[0].appendedFrom, -1);
}

TEST_F(FileListBoxTest, SelectionCountFollowsEveryChange) {
    for (int i = 0; i < 4; ++i)
        box.appendRow(NoteRow(QString::number(i)));
    box.setAllSelected(true);
    EXPECT_EQ(box.selectedCount(), 4);
    box.setSelected(2, false);
    // Deselecting the same row again must not lower the count a second time.
    box.setSelected(2, false);
    EXPECT_EQ(box.selectedCount(), 3);
    EXPECT_EQ(box.selectedRows(), (QList<qsizetype>{0, 1, 3}));
    box.appendRow(NoteRow(u"new"_s));
    EXPECT_FALSE(box.isSelected(4));
    box.setListIndex(7); // out of range: no current row
    EXPECT_EQ(box.ListIndex(), -1);
}

// A view that shows notices at its own pace adds them up; the sum says what the one notice of a
// batch over the same steps says, whatever the steps.
TEST_F(FileListBoxTest, NoticesAddedUpSayWhatOneBatchSays) {
    using Step = std::function<void(FileListBox&)>;
    const Step append = [](FileListBox& b) { b.appendRow(NoteRow(u"new"_s)); };
    // Takes the last row at the time the step runs, so after an append it means the new row.
    const Step current = [](FileListBox& b) { b.setListIndex(b.count() - 1); };
    const Step rewrite2 = [](FileListBox& b) { b.setRow(2, NoteRow(u"two"_s)); };
    const Step rewriteLast = [](FileListBox& b) { b.setRow(b.count() - 1, NoteRow(u"l"_s)); };
    const Step select1 = [](FileListBox& b) { b.setSelected(1, true); };
    const Step deselect1 = [](FileListBox& b) { b.setSelected(1, false); };
    const Step select4 = [](FileListBox& b) { b.setSelected(4, true); };
    const Step all = [](FileListBox& b) { b.setAllSelected(true); };
    const Step remove0 = [](FileListBox& b) { b.removeRows({0}); };
    const Step clear = [](FileListBox& b) { b.clear(); };
    // Every case starts from six rows. In the removal case, row 4 is the last of the five that
    // remain when it is selected. The batch supplies the expected values, so a new case needs only
    // its steps.
    const struct {
        const char* what;
        QList<Step> steps;
    } cases[] = {
        {"a run's file: current, mark, deselection", {current, rewrite2, select1, deselect1}},
        {"rows apart", {select4, rewrite2, select1, rewriteLast}},
        {"appends, then rewrites of the new rows", {append, append, rewriteLast, current}},
        {"a rewrite, then appends", {rewrite2, append, current}},
        {"select all, then one row", {all, deselect1}},
        {"a removal in the middle", {select1, remove0, select4, append}},
        {"emptied, then filled", {select4, clear, append, current, all}},
        {"select all of an empty list", {clear, all}},
    };
    for (const auto& c : cases) {
        const auto startRows = [this] {
            box.setRows(QList<FileListRow>(6, NoteRow(u"row"_s)));
            notices.clear();
        };
        startRows();
        {
            FileListBatch batch(box);
            for (const Step& step : c.steps)
                step(box);
        }
        ASSERT_EQ(notices.size(), 1) << c.what;
        // Has to be a copy, because startRows clears the record before the steps run again one by
        // one.
        const FileListChange batched = notices[0];
        startRows();
        for (const Step& step : c.steps)
            step(box);
        // A default FileListChange reports nothing, and so is the start of the sum. Notices are
        // added in the order they were sent.
        FileListChange sum;
        for (const FileListChange& notice : notices)
            sum.add(notice);
        // Compared field by field, so a new field in FileListChange needs a line of its own here.
        EXPECT_EQ(sum.reset, batched.reset) << c.what;
        EXPECT_EQ(sum.appendedFrom, batched.appendedFrom) << c.what;
        EXPECT_EQ(sum.rewrittenFirst, batched.rewrittenFirst) << c.what;
        EXPECT_EQ(sum.rewrittenLast, batched.rewrittenLast) << c.what;
        EXPECT_EQ(sum.current, batched.current) << c.what;
        EXPECT_EQ(sum.selection, batched.selection) << c.what;
        EXPECT_EQ(sum.selectionFirst, batched.selectionFirst) << c.what;
        EXPECT_EQ(sum.selectionLast, batched.selectionLast) << c.what;
    }
}

} // namespace
} // namespace quarrix
