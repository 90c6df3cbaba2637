// The program's own text window: the text as it was, read-only, monospaced, selectable and
// copyable, under the title it was given.
#include "ui/shown_text_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

TEST(ShownTextWindowTest, ShowsTheTextReadOnlyAndCopyable) {
    ShownTextWindows windows;
    // The input mixes both kinds of line ending; the view's plain text has a bare line feed for
    // each.
    windows.showText("一行目\r\n二行目\n", "http://127.0.0.1/page");
    QPointer<QWidget> window = windows.lastWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "http://127.0.0.1/page");
    auto* view = window->findChild<QPlainTextEdit*>("txtShownText");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->toPlainText(), "一行目\n二行目\n");
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_TRUE(QFontInfo(view->font()).fixedPitch());

    // Puts the cursor at the end first, so a view that accepted the X would show it after the last
    // line.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_X);
    EXPECT_EQ(view->toPlainText(), "一行目\n二行目\n") << "the text took a key";
    view->selectAll();
    view->copy();
    // Copying gives the same line feeds as the view, not the carriage return that came in.
    EXPECT_EQ(QApplication::clipboard()->text(), "一行目\n二行目\n");

    window->close();
    // Closing only posts the deletion; delivering it here lets the QPointer show that the window
    // is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window) << "a closed window stays";
}

TEST(ShownTextWindowTest, AnUntitledTextIsCalledUntitled) {
    ShownTextWindows windows;
    // An empty title is replaced by a fixed one instead of leaving the title bar blank.
    windows.showText("x", "");
    ASSERT_TRUE(windows.lastWindow());
    EXPECT_EQ(windows.lastWindow()->windowTitle(), "無題");
    windows.lastWindow()->close();
}

} // namespace
} // namespace quarrix
