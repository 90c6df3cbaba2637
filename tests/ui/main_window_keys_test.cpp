// The main window's keyboard: the File commands and the help page on the desktop's standard keys,
// none of them while a run holds the menus, and a window that never shrinks into overlap.
#include "main_window_fixture.h"

#include "sitelist/window_caption.h"

#include <QMenuBar>
#include <QPushButton>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

class MainWindowKeysTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        window->commands().ShowHelpPage = [this] { ++helpPages; };
        showWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void press(QKeyCombination keys) {
        QTest::keyClick(window->windowHandle(), keys.key(), keys.keyboardModifiers());
        QApplication::processEvents();
    }

    int helpPages = 0;
};

TEST_F(MainWindowKeysTest, FileCommandsAndHelpAnswerTheirKeys) {
    struct Case {
        QKeyCombination keys;
        const char* dialog;
    };
    const Case dialogCases[] = {
        {Qt::CTRL | Qt::Key_O, "open"},
        {Qt::CTRL | Qt::Key_S, "save"}, // the list has no file yet
        {Qt::CTRL | Qt::SHIFT | Qt::Key_S, "save"},
    };
    for (const Case& c : dialogCases) {
        dialogs.shown.clear();
        press(c.keys);
        ASSERT_EQ(dialogs.shown.size(), 1) << QKeySequence(c.keys).toString().toStdString();
        EXPECT_EQ(dialogs.shown[0].kind, QString::fromLatin1(c.dialog));
    }

    press(Qt::CTRL | Qt::Key_N);
    EXPECT_EQ(model.urlList.rowCount(), 1) << "Ctrl+N";

    press(Qt::Key_F1);
    EXPECT_EQ(helpPages, 1);

    messages.answers = {MessageAnswer::No}; // the new row is an unsaved change
    press(Qt::CTRL | Qt::Key_Q);
    EXPECT_TRUE(window->closed());
    EXPECT_EQ(programEnds, 1);
}

TEST_F(MainWindowKeysTest, ARunHoldsTheFileCommandsKeysToo) {
    SetBusyState(true);
    press(Qt::CTRL | Qt::Key_N);
    press(Qt::CTRL | Qt::Key_O);
    press(Qt::CTRL | Qt::Key_Q);
    EXPECT_EQ(model.urlList.rowCount(), 0);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_FALSE(window->closed());
}

TEST_F(MainWindowKeysTest, TheMenuCaptionsStayAsTheyAre) {
    QStringList captions;
    for (QAction* top : window->menuBar()->actions())
        for (QAction* entry : top->menu()->actions())
            if (!entry->isSeparator())
                captions << entry->text();
    EXPECT_EQ(captions, (QStringList{u"新規"_s, u"開く"_s, u"上書き保存"_s, u"名前を付けて保存"_s,
                                     u"閉じる"_s, u"設定"_s, u"ヘルプ"_s, u"バージョン"_s}));
}

TEST_F(MainWindowKeysTest, TheWindowStopsShrinkingBeforeItsControlsOverlap) {
    // With the pattern presets in their lists, as after every start.
    window->Form_Load(QString());
    const int settingsWidth = 682; // the first start's
    window->resize(30, 20);
    QApplication::processEvents();
    EXPECT_GE(window->width(), window->minimumWidth());
    EXPECT_GT(window->minimumWidth(), 200);
    EXPECT_GT(window->minimumHeight(), 200);
    EXPECT_LE(window->minimumWidth(), settingsWidth) << "the first start's window would grow";

    // The bottom row's buttons, each where the others are not.
    const char* names[] = {"cmdAllDownload(0)", "cmdAllDownload(1)", "cmdLog",    "cmdClose",
                           "txtUrl_Root",       "lstTargetUrl",      "lstUrl_All"};
    QList<QRect> placed;
    for (const char* name : names) {
        QWidget* widget = named(QString::fromLatin1(name));
        ASSERT_NE(widget, nullptr);
        placed.append(QRect(widget->mapTo(window.get(), QPoint()), widget->size()));
    }
    for (qsizetype i = 0; i < placed.size(); ++i) {
        EXPECT_TRUE(window->rect().contains(placed[i])) << names[i] << " is cut off";
        for (qsizetype j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(placed[i].intersects(placed[j])) << names[i] << " overlaps " << names[j];
    }
}

} // namespace
} // namespace quarrix::test
