// Links and URL list files dropped on the main window, and an address pasted into the URL list
// from its menu.
#include "main_window_fixture.h"

#include "core/clipboard_port.h"
#include "sitelist/url_list_entry.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTreeView>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;

// Sends the drag events straight to a widget, so no pointer has to move and each test chooses the
// target and the data. The QMimeData stays the caller's, as the events only point to it.
class MainWindowDropTest : public test::MainWindowTest {
protected:
    // A drag from elsewhere enters the widget and, when one takes it, drops there; true when the
    // drag was taken.
    bool drop(QWidget* target, QMimeData& data) {
        const QPoint point = target->rect().center();
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
        // sendEvent returns after the event has been handled, so the answer can be read at once.
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &dropped);
        return dropped.isAccepted();
    }
    // An item view gets its mouse and drag events on the viewport, not on the view itself.
    QWidget* urlListViewport() { return named<QTreeView>(u"lstTargetUrl"_s)->viewport(); }
};

TEST_F(MainWindowDropTest, LinksDroppedOnTheUrlListBecomeRows) {
    model.urlList.ReadUrlListFile(twoRowList());
    // The links go in below the current row: with row 0 current they become rows 1 and 2, and the
    // old second row moves to 3.
    model.urlList.setCurrentIndex(0);
    showWindow();
    QMimeData links;
    links.setUrls({QUrl(u"https://h.example/docs/"_s), QUrl(u"http://o.example/"_s)});
    ASSERT_TRUE(drop(urlListViewport(), links));
    ASSERT_EQ(model.urlList.rowCount(), 4);
    EXPECT_EQ(SplitRow(model.urlList.rows()[1])[FieldRoot], u"https://h.example/docs/"_s);
    EXPECT_EQ(SplitRow(model.urlList.rows()[2])[FieldRoot], u"http://o.example/"_s);
    EXPECT_EQ(named<QTreeView>(u"lstTargetUrl"_s)->model()->rowCount(), 4);
    // The edit field follows the last link dropped, not the first.
    EXPECT_EQ(named<QLineEdit>(u"txtUrl_Root"_s)->text(), u"http://o.example/"_s);

    // While a run has the list locked, the window takes no drop.
    SetBusyState(true);
    // Offers the same links that were taken a moment ago, so only the lock can account for the
    // refusal.
    EXPECT_FALSE(drop(urlListViewport(), links));
    SetBusyState(false);
    EXPECT_EQ(model.urlList.rowCount(), 4);
}

TEST_F(MainWindowDropTest, AListFileDroppedOnTheWindowOpensIt) {
    showWindow();
    const QString list = twoRowList();
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(list)});
    // Aims at a label, not at the list, since a list file may land elsewhere on the window too.
    ASSERT_TRUE(drop(named<QWidget>(u"lblStatus"_s), file));
    EXPECT_EQ(model.urlList.rowCount(), 2);
    EXPECT_EQ(model.urlList.UrlListPath(), list);
    EXPECT_TRUE(window->windowTitle().contains(u"list.dat"_s))
        << test::printable(window->windowTitle());
    EXPECT_TRUE(messages.shown.isEmpty());

    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(folder.filePath(u"photo.png"_s))});
    // The drop itself is taken; that nothing came of it is told by the status text, while the two
    // rows stay.
    ASSERT_TRUE(drop(urlListViewport(), other));
    EXPECT_EQ(model.urlList.rowCount(), 2);
    EXPECT_EQ(runStatus().statusText,
              u"ＵＲＬリストの行でもＵＲＬでもないため、変更しませんでした。"_s);
}

TEST_F(MainWindowDropTest, PastingAnAddressFromTheMenuAddsARow) {
    model.urlList.ReadUrlListFile(twoRowList());
    showWindow();
    auto* list = named<QTreeView>(u"lstTargetUrl"_s);
    const QString first = model.urlList.rows()[0];
    // The line break at the end must not reach the row, as the last check shows.
    clipboardPort().setText(u"https://copied.example/\n"_s);
    // Presses on row 0, so the pasted address is expected at row 1, right below it.
    QTest::mousePress(list->viewport(), Qt::RightButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    QMenu* menu = window->openContextMenu();
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == u"貼り付け"_s)
            paste = action;
    // A missing menu entry leaves `paste` null and ends the test here, before it is triggered.
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    ASSERT_EQ(model.urlList.rowCount(), 3);
    EXPECT_EQ(SplitRow(model.urlList.rows()[0])[FieldDescription], u"first"_s);
    EXPECT_EQ(SplitRow(model.urlList.rows()[1])[FieldRoot], u"https://copied.example/"_s);
}

} // namespace
} // namespace quarrix
