/*
 * Exercises the pattern text viewer through real Qt events: layout, key handling, font choice,
 * dragging, and writing text back to a combo. Most tests share a fixture that binds a fresh window
 * to a counting combo, shows it before the test body, then closes it and flushes its deletion. The
 * last test instead goes through openOn with a real list model, following an edit from the viewer
 * through the combo into the stored row.
 */
#include "sitelist/url_list_entry.h"
#include "sitelist/url_list_model.h"
#include "support/qt_printers.h"
#include "ui/text_viewer_window.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

// A pattern combo that counts the change events its text raises.
struct ComboText final : ComboControl, ControlEvents {
    // The text is set before the events are attached, so the initial value is not counted and
    // writes starts at 0.
    explicit ComboText(const QString& initial) : ComboControl(QStringLiteral("cmbFilePattern")) {
        setText(initial);
        setEvents(this);
    }
    void valueChanged(Control&) override { ++writes; }
    void stateChanged(const Control&) override {}
    int writes = 0;
};

// Members initialise in declaration order, so window must stay ahead of the three pointers looked
// up inside it.
struct TextViewerTest : ::testing::Test {
    ComboText combo{QStringLiteral("<.+?href=\"(.+?\\.mp3)\"")};
    // QPointer does not own the window; it turns null once the window is destroyed, which the
    // tests use to detect deletion.
    QPointer<TextViewerWindow> window = new TextViewerWindow;
    QPlainTextEdit* text = window->findChild<QPlainTextEdit*>(QStringLiteral("txtInput"));
    QPushButton* ok = window->findChild<QPushButton*>(QStringLiteral("cmd閉じる(0)"));
    QPushButton* cancel = window->findChild<QPushButton*>(QStringLiteral("cmd閉じる(1)"));

    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so no test dereferences a
        // missing control.
        ASSERT_TRUE(text && ok && cancel);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setTarget(combo);
        window->resize(400, 200);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override {
        if (window)
            window->close();
        // Deletion on close is only posted as a deferred event. Sending it explicitly destroys the
        // window now, before the combo it targets goes away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(TextViewerTest, HasNoTitleBarStaysOnTopAndLaysOutItsControls) {
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(text->toPlainText(), combo.text());
    EXPECT_EQ(text->font().pointSize(), 12);
    EXPECT_EQ(cancel->geometry().bottomRight(), window->rect().bottomRight());
    // QRect::right() is left + width - 1, so adding 1 gives the first column after the button,
    // meaning the two touch without a gap.
    EXPECT_EQ(ok->geometry().right() + 1, cancel->geometry().left());
    EXPECT_EQ(text->width(), window->width());
    EXPECT_LT(text->geometry().bottom(), ok->geometry().top());
}

TEST_F(TextViewerTest, EnterNeitherBreaksTheLineNorClosesTheWindow) {
    text->moveCursor(QTextCursor::End);
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClick(text, Qt::Key_Enter);
    EXPECT_EQ(text->toPlainText(), combo.text());
    EXPECT_TRUE(window->isVisible());
    // Line breaks that are pasted stay.
    text->insertPlainText(QStringLiteral("\nx"));
    EXPECT_EQ(text->toPlainText(), combo.text() + QStringLiteral("\nx"));
}

TEST_F(TextViewerTest, ShrinkingSnapsBackToTheButtons) {
    window->resize(20, 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->width(), ok->width() + cancel->width());
    EXPECT_EQ(window->height(), ok->height());
    EXPECT_EQ(ok->pos(), QPoint(0, 0));
    EXPECT_EQ(text->height(), 0);
}

TEST_F(TextViewerTest, ATenPointFontSetsTheSizeToTenAndKeepsTheFace) {
    const QString family = text->font().family();
    // Family and weight are set as well as size, to show that only the size is taken over.
    QFont chosen(QStringLiteral("DejaVu Serif"), 10);
    chosen.setBold(true);
    window->setFontChooser([&](QWidget*) { return std::optional<QFont>(chosen); });
    window->findChild<QAction*>(QStringLiteral("mnuEditFont"))->trigger();
    EXPECT_EQ(text->font().pointSize(), 10);
    EXPECT_EQ(text->font().family(), family);
    EXPECT_FALSE(text->font().bold());

    // An empty optional stands for no choice, and the size of 10 must survive it.
    window->setFontChooser([](QWidget*) { return std::optional<QFont>(); });
    window->findChild<QAction*>(QStringLiteral("mnuEditFont"))->trigger();
    EXPECT_EQ(text->font().pointSize(), 10);
}

TEST_F(TextViewerTest, CancelWritesNothingAndOkWritesEvenAnEmptyText) {
    const QString before = combo.text();
    text->setPlainText(QStringLiteral("edited"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    // After this the fixture's text, ok and cancel pointers dangle, so the second half looks its
    // controls up again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(combo.text(), before);
    EXPECT_EQ(combo.writes, 0);

    // Reusing the fixture's pointer lets TearDown clean up this second window too.
    window = new TextViewerWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setTarget(combo);
    window->show();
    window->findChild<QPlainTextEdit*>(QStringLiteral("txtInput"))->clear();
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmd閉じる(0)")),
                      Qt::LeftButton);
    EXPECT_EQ(combo.text(), QString());
    EXPECT_EQ(combo.writes, 1);
}

TEST_F(TextViewerTest, TheMarginsOfferTheFontMenuAndDragTheWindow) {
    const QPoint margin(window->width() / 2, 1); // above the text box
    QTest::mouseClick(window, Qt::RightButton, {}, margin);
    auto* menu = window->findChild<QMenu*>(QStringLiteral("mnuEdit"));
    EXPECT_TRUE(menu->isVisible());
    // An open popup captures mouse input, so it is hidden before the drag.
    menu->hide();

    const QPoint before = window->pos();
    QTest::mousePress(window, Qt::LeftButton, {}, margin);
    QTest::mouseMove(window, margin + QPoint(30, 20));
    QTest::mouseRelease(window, Qt::LeftButton, {}, margin + QPoint(30, 20));
    QCoreApplication::processEvents();
    EXPECT_EQ(window->pos(), before + QPoint(30, 20));
}

TEST(TextViewerOpen, TheOtherComboReusesTheWindowAndOkStoresTheRow) {
    UrlListModel list;
    list.addRowBelow();
    EditControls& controls = list.controls;
    controls.cmbUrl_SubPattern.setText(QStringLiteral("href=(.+?)"));
    controls.cmbFilePattern.setText(QStringLiteral("\\.mp3"));
    // Filling the combos may mark the list dirty; clearing the flag here ties the final dirty
    // check to the viewer's write.
    list.setDirty(false);

    QPointer<TextViewerWindow> first =
        TextViewerWindow::openOn(controls.cmbUrl_SubPattern, {300, 300}, 20);
    auto* text = first->findChild<QPlainTextEdit*>(QStringLiteral("txtInput"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("href=(.+?)"));
    // Centred on the pointer (within the frame the platform adds), half a combo height below it.
    EXPECT_NEAR(first->frameGeometry().center().x(), 300, 3);
    // Pointer y of 300 plus half of the combo height, 20 / 2, gives 310.
    EXPECT_EQ(first->frameGeometry().top(), 310);

    // The second call must return the same window, now showing the other combo's text.
    EXPECT_EQ(TextViewerWindow::openOn(controls.cmbFilePattern, {300, 300}, 20), first.data());
    EXPECT_EQ(text->toPlainText(), QStringLiteral("\\.mp3"));
    text->setPlainText(QStringLiteral("\\.ogg"));
    QTest::mouseClick(first->findChild<QPushButton*>(QStringLiteral("cmd閉じる(0)")),
                      Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Nothing in this test sets WA_DeleteOnClose, so the window from openOn has to arrange its own
    // deletion.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(SplitRow(list.currentRow())[FieldFilePattern], QStringLiteral("\\.ogg"));
    // The first combo's field must be unchanged, proving that OK writes only to the latest target.
    EXPECT_EQ(SplitRow(list.currentRow())[FieldSubPattern], QStringLiteral("href=(.+?)"));
    EXPECT_TRUE(list.isDirty());
}

} // namespace
} // namespace quarrix
