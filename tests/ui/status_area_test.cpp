// The bottom of the main window shows a download's readable progress without widening the window.
#include "main_window_fixture.h"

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

} // namespace
} // namespace quarrix::test
