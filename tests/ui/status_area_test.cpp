// The bottom of the main window shows a download's readable progress without widening the window.
#include "main_window_fixture.h"

#include <QAbstractButton>
#include <QLabel>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST_F(MainWindowTest, ADownloadsBytesSpeedAndTimeLeftShowBesideTheFileBar) {
    showWindow();
    const int width = window->width();
    auto* transfer = window->findChild<QLabel*>(u"lblTransfer"_s);
    ASSERT_NE(transfer, nullptr);
    RunStatus& status = runStatus();
    status.lblFile = u"1/3"_s;
    status.transferText = u"512.0 KB / 1.0 MB　256.0 KB/s　残り 0:02"_s;
    status.transferTip = u"a.mp3\n512.0 KB / 1.0 MB (50%)\n256.0 KB/s　残り 0:02"_s;
    status.notify();
    EXPECT_EQ(transfer->text(), status.transferText);
    EXPECT_TRUE(transfer->isVisible());
    EXPECT_EQ(named<QLabel>(u"lblFile"_s)->text(), u"1/3"_s);
    EXPECT_EQ(named<QLabel>(u"lblFile"_s)->toolTip(), status.transferTip);
    QApplication::processEvents();
    EXPECT_EQ(window->width(), width);

    status.transferText.clear();
    status.transferTip.clear();
    status.lblFile.clear();
    status.notify();
    EXPECT_EQ(transfer->text(), "");
    EXPECT_EQ(named<QLabel>(u"lblFile"_s)->toolTip(), "");
}

// A run changes the status for every file while nobody may see the window (headless, or hidden in
// the tray): what the window shows when it appears is the latest state.
TEST_F(MainWindowTest, AHiddenWindowShowsTheLatestStatusOnceShown) {
    RunStatus& status = runStatus();
    const struct {
        const char* file;
        const char* line;
        StatusColour colour;
        bool cancel;
    } states[] = {{"1/3", "ダウンロード中", StatusBlack, true},
                  {"3/3", "ダウンロード完了", StatusBlue, false}};
    for (const auto& state : states) {
        window->hide();
        status.lblFile = QString::fromUtf8(state.file);
        status.cancelVisible = state.cancel;
        SetStatus(QString::fromUtf8(state.line), state.colour);
        showWindow();
        auto* line = named<QLabel>(u"lblStatus"_s);
        EXPECT_EQ(line->text(), QString::fromUtf8(state.line));
        EXPECT_EQ(line->palette().color(QPalette::WindowText),
                  QColor(state.colour.red, state.colour.green, state.colour.blue));
        EXPECT_EQ(named<QLabel>(u"lblFile"_s)->text(), QString::fromUtf8(state.file));
        EXPECT_EQ(named<QAbstractButton>(u"cmdCancel"_s)->isVisible(), state.cancel);
    }
}

} // namespace
} // namespace quarrix::test
