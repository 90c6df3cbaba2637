// The bottom of the main window shows a download's readable progress without widening the window.
#include "main_window_fixture.h"

#include "ui/readable_colour.h"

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
                  ReadableColour(state.colour, window->palette()));
        EXPECT_EQ(named<QLabel>(u"lblFile"_s)->text(), QString::fromUtf8(state.file));
        EXPECT_EQ(named<QAbstractButton>(u"cmdCancel"_s)->isVisible(), state.cancel);
    }
}

QPalette themePalette(const QColor& window, const QColor& text) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

// A dark theme: "black" is the theme's text, red and blue are lightened until they read, and still
// look red and blue. A light theme keeps the plain colours.
TEST_F(MainWindowTest, TheStatusLineReadsOnDarkAndLightThemes) {
    const QPalette dark = themePalette(QColor(0x35, 0x35, 0x35), QColor(0xee, 0xee, 0xee));
    const QPalette light = themePalette(QColor(0xef, 0xef, 0xef), QColor(0x20, 0x20, 0x20));
    window->setPalette(dark);
    showWindow();
    auto* line = named<QLabel>(u"lblStatus"_s);
    const auto shown = [&](StatusColour colour) {
        SetStatus(u"ダウンロード中"_s, colour);
        return line->palette().color(QPalette::WindowText);
    };
    EXPECT_EQ(shown(StatusBlack), QColor(0xee, 0xee, 0xee));
    const QColor red = shown(StatusRed);
    const QColor blue = shown(StatusBlue);
    for (const QColor& colour : {red, blue})
        EXPECT_GE(ContrastRatio(colour, dark.color(QPalette::Window)), 4.5)
            << printable(colour.name());
    EXPECT_GT(red.red(), red.green() + 60) << printable(red.name());
    EXPECT_GT(blue.blue(), blue.red() + 60) << printable(blue.name());
    // Back to black after red: not the red left in the label's own palette.
    EXPECT_EQ(shown(StatusBlack), QColor(0xee, 0xee, 0xee));

    window->setPalette(light);
    EXPECT_EQ(shown(StatusBlack), QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(shown(StatusRed), QColor(255, 0, 0));
    EXPECT_EQ(shown(StatusBlue), QColor(0, 0, 255));
}

} // namespace
} // namespace quarrix::test
