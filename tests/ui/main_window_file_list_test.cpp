// The main window's file list: columns, sorting, each kind of row, selection and the view following
// the run.
#include "main_window_fixture.h"

#include "download/site_download.h"
#include "support/file_rows.h"
#include "support/test_server.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTreeView>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST_F(MainWindowTest, FileListShowsFieldsAsColumnsAndSortsByHeader) {
    showWindow();
    auto* list = named<QTreeView>(u"lstUrl_All"_s);
    EXPECT_TRUE(list->font().fixedPitch() || QFontInfo(list->font()).fixedPitch());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    const QStringList captions = FileListHeaderCaptions();
    QStringList shown;
    for (int i = 0; i < captions.size(); ++i) {
        EXPECT_EQ(list->model()->headerData(i, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
                  captions[i]);
        shown << list->model()->headerData(i, Qt::Horizontal).toString();
    }
    // However wide the columns, each name shows once.
    EXPECT_EQ(shown, (QStringList{u"  "_s, u"更新日時(GMT)"_s, u"KByte"_s, u"FileUrl"_s,
                                  u"BaseUrl"_s, u"ParentUrl"_s}));

    FileListBox& box = model.fileList.lstUrl_All;
    box.setRows(
        test::RowsFromTexts({u"\t-\t     1\ta.mp3\thttp://h/\thttp://h/p\thttp://h/a.mp3"_s,
                             u"\t-\t   999\tb.mp3\thttp://h/\thttp://h/p\thttp://h/b.mp3"_s,
                             u"\t-\t 1,000\tc.mp3\thttp://h/\thttp://h/p\thttp://h/c.mp3"_s}));
    ASSERT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(list->model()->index(1, 3).data().toString(), u"b.mp3"_s);
    EXPECT_EQ(list->model()->index(2, 6).data().toString(), u"http://h/c.mp3"_s);

    // The header paints and sorts alike with every row selected, as during a download.
    box.setAllSelected(true);
    EXPECT_FALSE(list->header()->grab().isNull());
    // First click descending, second ascending.
    const QPoint sizeHeader(list->header()->sectionViewportPosition(2) + 5, 5);
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, sizeHeader);
    EXPECT_EQ(list->model()->index(0, 3).data().toString(), u"c.mp3"_s);
    QTest::mouseClick(list->header()->viewport(), Qt::LeftButton, {}, sizeHeader);
    EXPECT_EQ(list->model()->index(0, 3).data().toString(), u"a.mp3"_s);
    EXPECT_EQ(list->model()->index(2, 3).data().toString(), u"c.mp3"_s);
}

// Rows keep their fields compactly; the window shows each field as it was found, whatever its
// characters, for rows of one page and of another, marked and failed ones too.
TEST_F(MainWindowTest, FileListShowsEachFieldOfEveryKindOfRow) {
    showWindow();
    auto* list = named<QTreeView>(u"lstUrl_All"_s);
    FileListBox& box = model.fileList.lstUrl_All;
    const QString base = u"http://h/番組/"_s;
    const QString page = base + u"一覧.html"_s;
    const QList<FileListRow> rows{
        CrawlFileRow(u"2011/05/10 04:30:00"_s, u"     2"_s, u"第1回.mp3"_s, base, page,
                     base + u"第1回.mp3"_s),
        MarkFileRow(CrawlFileRow(u"-"_s, kNoFileSize, u"caf\u00e9.mp3"_s, base, page,
                                 base + u"caf\u00e9.mp3"_s),
                    u"o"_s),
        FailedDownloadRow(CrawlFileRow(u"-"_s, u" 1,000"_s, u"http://cdn/x.mp3"_s, u"http://g/"_s,
                                       u"http://g/p"_s, u"http://cdn/x.mp3"_s)),
        ChildPageRow(u"sub/"_s, u"http://g/"_s, u"http://g/p"_s, u"http://g/sub/"_s),
    };
    box.setRows(rows);
    QApplication::processEvents();
    ASSERT_EQ(list->model()->rowCount(), rows.size());
    const QStringList expected[] = {
        {QString(), u"2011/05/10 04:30:00"_s, u"     2"_s, u"第1回.mp3"_s, base, page,
         base + u"第1回.mp3"_s},
        {u"o"_s, u"-"_s, kNoFileSize, u"caf\u00e9.mp3"_s, base, page, base + u"caf\u00e9.mp3"_s},
        {u"x"_s, u"-"_s, u" 1,000"_s, u"http://cdn/x.mp3"_s, u"http://g/"_s, QString(), QString()},
        {QString(), QString(), kChildPageSize, u"sub/"_s, u"http://g/"_s, u"http://g/p"_s,
         u"http://g/sub/"_s},
    };
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < kFileRowFieldCount; ++column) {
            EXPECT_EQ(list->model()->index(row, column).data().toString(), expected[row][column])
                << row << ' ' << column;
        }
    }
    EXPECT_EQ(model.fileList.toolTipText(), u"4個"_s);
    EXPECT_FALSE(list->grab().isNull());
}

// The list shows every address without its password, to the eye and to assistive technology; the
// row keeps it for fetching, and a message about the row leaves it out too.
TEST_F(MainWindowTest, FileListShowsAddressesWithoutTheirPasswords) {
    showWindow();
    auto* list = named<QTreeView>(u"lstUrl_All"_s);
    FileListBox& box = model.fileList.lstUrl_All;
    // A server that has none of the pages: "127.0.0.1:port/".
    TestSite site;
    const QString host = site.url(u"/"_s).mid(7);
    box.setRows(
        test::RowsFromTexts({u"\t-\t     1\thttp://u:secret@%1a.mp3\thttps://u:secret@%1\t"
                             u"http://:secret@%1p\thttp://u:se:cr@et@%1a.mp3?to=x@y"_s.arg(host)}));
    QApplication::processEvents();
    const QStringList shown{u"http://u@%1a.mp3"_s.arg(host), u"https://u@%1"_s.arg(host),
                            u"http://@%1p"_s.arg(host), u"http://u@%1a.mp3?to=x@y"_s.arg(host)};
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->tableInterface(), nullptr);
    for (int column = FileRowLink; column < kFileRowFieldCount; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(list->model()->index(0, column).data().toString(), shown[column - FileRowLink]);
        QAccessibleInterface* cell = view->tableInterface()->cellAt(0, column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Name), shown[column - FileRowLink]);
    }
    EXPECT_FALSE(list->grab().isNull());
    EXPECT_EQ(box.row(0)[FileRowAbsolute], u"http://u:se:cr@et@%1a.mp3?to=x@y"_s.arg(host));

    // The page's source cannot be had.
    box.setListIndex(0);
    model.fileList.OpenFileRowSource();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text,
              u"このＵＲＬは無効です。\r\n\r\nhttp://u@%1a.mp3"_s.arg(host));
}

TEST_F(MainWindowTest, FileListSelectionAndCommandsGoThroughTheModel) {
    showWindow();
    auto* list = named<QTreeView>(u"lstUrl_All"_s);
    FileListBox& box = model.fileList.lstUrl_All;
    QStringList rows;
    for (int i = 0; i < 5; ++i)
        rows.append(u"\t-\t     -\tf%1.mp3\thttp://h/\thttp://h/\thttp://h/f%1.mp3"_s.arg(i));
    box.setRows(test::RowsFromTexts(rows));
    QApplication::processEvents();
    auto rowPoint = [&](int row) {
        return list->visualRect(list->model()->index(row, 1)).center();
    };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPoint(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowPoint(3));
    EXPECT_EQ(box.selectedRows(), (QList<qsizetype>{1, 2, 3}));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(2));
    EXPECT_EQ(box.selectedRows(), (QList<qsizetype>{1, 3}));

    // The model's select-all shows in the view.
    box.setAllSelected(true);
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 5);

    // A right press makes the row under the pointer current and opens the menu in its order.
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, rowPoint(4));
    EXPECT_EQ(box.ListIndex(), 4);
    QMenu* menu = window->openContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entryCaptions(menu),
              (QStringList{u"全て選択"_s, u"ダウンロード"_s, u"ダウンロード　一括"_s, u"-"_s,
                           u"サイトを開く"_s, u"ソース"_s, u"再生／閲覧"_s, u"-"_s, u"コピー"_s,
                           u"検索"_s, u"-"_s, u"削除"_s}));
    menu->close();

    messages.answers = {MessageAnswer::Ok};
    box.setAllSelected(false);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->model()->rowCount(), 4);
    EXPECT_EQ(messages.shown.last().title, u"削除確認"_s);
}

// A run moves the current row for every file; the view scrolls after it a moment later, to where
// the row is by then, and the rows it passed on the way are not scrolled to one by one.
TEST_F(MainWindowTest, FileListViewScrollsToTheCurrentRowTheRunMovedTo) {
    showWindow();
    auto* list = named<QTreeView>(u"lstUrl_All"_s);
    FileListBox& box = model.fileList.lstUrl_All;
    box.setRows(test::RowsFromTexts(
        QStringList(2000, u"\t-\t     -\tf.mp3\thttp://h/\thttp://h/\thttp://h/f.mp3"_s)));
    QApplication::processEvents();
    int scrolls = 0;
    QObject::connect(list->verticalScrollBar(), &QScrollBar::valueChanged, [&] { ++scrolls; });
    for (int i = 0; i < 2000; ++i)
        box.setListIndex(i);
    EXPECT_EQ(list->selectionModel()->currentIndex().row(), 1999);
    const auto lastRowShown = [&] {
        return list->viewport()->rect().contains(
            list->visualRect(list->model()->index(1999, 0)).center());
    };
    EXPECT_TRUE(QTest::qWaitFor(lastRowShown, 5000));
    EXPECT_LE(scrolls, 2);
}

// The view follows the box row by row, as a run deselects each file it finished, and stays equal
// to the box through single rows, batches and select-all.
TEST_F(MainWindowTest, FileListViewFollowsSelectionChangesRowByRow) {
    auto* list = named<QTreeView>(u"lstUrl_All"_s);
    FileListBox& box = model.fileList.lstUrl_All;
    box.setRows(test::RowsFromTexts(
        QStringList(40, u"\t-\t     -\tf.mp3\thttp://h/\thttp://h/\thttp://h/f.mp3"_s)));
    auto viewRows = [list] {
        QList<qsizetype> rows;
        for (const QModelIndex& index : list->selectionModel()->selectedRows())
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"select all", [&] { box.setAllSelected(true); }},
        {"first rows done",
         [&] {
             for (int i = 0; i < 5; ++i) {
                 box.setListIndex(i);
                 box.setSelected(i, false);
             }
         }},
        {"a row in the middle", [&] { box.setSelected(20, false); }},
        {"the same row again", [&] { box.setSelected(20, true); }},
        {"a batch over rows apart",
         [&] {
             FileListBatch batch(box);
             box.setSelected(2, true);
             box.setSelected(30, false);
             box.setSelected(39, false);
         }},
        {"select none", [&] { box.setAllSelected(false); }},
        {"one row", [&] { box.setSelected(7, true); }},
    };
    for (const auto& [what, step] : steps) {
        step();
        EXPECT_EQ(viewRows(), box.selectedRows()) << what;
        EXPECT_EQ(list->selectionModel()->currentIndex().row(), box.ListIndex()) << what;
    }
}

TEST_F(MainWindowTest, EmptyFileListOpensNoMenu) {
    showWindow();
    auto* list = named<QTreeView>(u"lstUrl_All"_s);
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(window->openContextMenu(), nullptr);
}

} // namespace
} // namespace quarrix::test
