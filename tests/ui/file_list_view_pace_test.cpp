// While a run works the file list view follows its model at its own pace; whenever a person can
// look or act, the view is the model's.
#include "main_window_fixture.h"

#include "download/site_download.h"
#include "support/file_rows.h"

#include <QAccessible>
#include <QTreeView>

#include <algorithm>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

class FileListViewPaceTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        list = named<QTreeView>(u"lstUrl_All"_s);
        QStringList rows;
        for (int i = 0; i < kRows; ++i)
            rows.append(u"\t-\t     -\tf%1.mp3\thttp://h/\thttp://h/\thttp://h/f%1.mp3"_s.arg(i));
        box().setRows(RowsFromTexts(rows));
        box().setAllSelected(true);
    }

    FileListBox& box() { return model.fileList.lstUrl_All; }

    static void setRunning(bool running) {
        runStatus().cancelVisible = running;
        runStatus().notify();
    }

    // What a run does for each file: the row becomes current, gets its mark and is deselected.
    void downloadRows(int first, int last) {
        for (int i = first; i <= last; ++i) {
            box().setListIndex(i);
            FileListBatch batch(box());
            box().setRow(i, MarkFileRow(box().row(i), u"o"_s));
            box().setSelected(i, false);
        }
    }

    QList<qsizetype> viewSelection() const {
        QList<qsizetype> rows;
        for (const QModelIndex& index : list->selectionModel()->selectedRows())
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // What the view shows equals the box: rows, marks (to the eye and to assistive technology),
    // selection and current row.
    ::testing::AssertionResult viewIsTheModel() const {
        const FileListBox& b = model.fileList.lstUrl_All;
        if (list->model()->rowCount() != b.count())
            return ::testing::AssertionFailure()
                   << "rows " << list->model()->rowCount() << " of " << b.count();
        if (viewSelection() != b.selectedRows())
            return ::testing::AssertionFailure() << "selection differs";
        if (list->selectionModel()->currentIndex().row() != b.ListIndex())
            return ::testing::AssertionFailure()
                   << "current " << list->selectionModel()->currentIndex().row() << " of "
                   << b.ListIndex();
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
        for (int row = 0; row < b.count(); ++row) {
            const QString mark = b.row(row)[FileRowMark];
            if (list->model()->index(row, FileRowMark).data().toString() != mark)
                return ::testing::AssertionFailure() << "mark of row " << row;
            QAccessibleInterface* cell = view->tableInterface()->cellAt(row, FileRowMark);
            if (!cell || cell->text(QAccessible::Name) != mark)
                return ::testing::AssertionFailure() << "accessible mark of row " << row;
        }
        return ::testing::AssertionSuccess();
    }

    static constexpr int kRows = 300;
    QTreeView* list = nullptr;
};

TEST_F(FileListViewPaceTest, AShownViewCatchesUpWithAFastRunAndEndsEqualToTheModel) {
    showWindow();
    setRunning(true);
    downloadRows(0, kRows / 2);
    EXPECT_TRUE(QTest::qWaitFor([this] { return bool(viewIsTheModel()); }, 5000))
        << viewIsTheModel().message();
    downloadRows(kRows / 2 + 1, kRows - 2);
    setRunning(false);
    EXPECT_TRUE(viewIsTheModel());
}

// Hidden (headless, or in the tray) the view need not follow at all, but it is the model's the
// moment the run ends or the window is shown.
TEST_F(FileListViewPaceTest, AHiddenViewIsTheModelsOnceShownOrOnceTheRunEnds) {
    setRunning(true);
    downloadRows(0, 40);
    box().appendRow(box().row(0));
    showWindow();
    EXPECT_TRUE(viewIsTheModel());

    window->hide();
    downloadRows(41, 90);
    {
        // A removal among the rows: the view must not carry the old current row over to the box.
        FileListBatch batch(box());
        box().removeRows({3});
        box().setListIndex(60);
    }
    downloadRows(91, 120);
    EXPECT_EQ(box().ListIndex(), 120);
    setRunning(false);
    EXPECT_EQ(box().ListIndex(), 120);
    EXPECT_TRUE(viewIsTheModel());
}

// A picture of the window taken during a run shows the rows as they are at that moment.
TEST_F(FileListViewPaceTest, APictureDuringARunShowsTheLatestRows) {
    showWindow();
    setRunning(true);
    downloadRows(0, 25);
    window->catchUpViews();
    EXPECT_TRUE(viewIsTheModel());
    EXPECT_FALSE(window->grab().isNull());
    setRunning(false);
}

// A key or a click during a run acts on the rows as the run has left them, not as last shown.
TEST_F(FileListViewPaceTest, AKeyDuringARunMovesOnFromTheRowTheRunIsAt) {
    showWindow();
    list->setFocus();
    setRunning(true);
    downloadRows(0, 9);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(box().ListIndex(), 10);
    EXPECT_EQ(box().selectedRows().first(), 10);
    EXPECT_FALSE(box().isSelected(9));
    setRunning(false);
    EXPECT_TRUE(viewIsTheModel());
}

} // namespace
} // namespace quarrix::test
