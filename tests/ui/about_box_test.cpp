/*
 * Takes one AboutBox through its use in fake surroundings: a recording browser, scripted message
 * boxes and a text window that keeps only titles. The test reads the labels, clicks the address,
 * asks for system information with a narrowed PATH, and closes the box with each key. The closing
 * keys come last because the earlier steps need the box open.
 */
#include "core/text_window_port.h"
#include "support/fake_desktop.h"
#include "support/qt_printers.h"
#include "support/scoped_env.h"
#include "support/scripted_ports.h"
#include "ui/about_box.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

class RecordingTextWindow final : public TextWindowPort {
public:
    // Keeps the title alone; the number of titles tells how often the window was asked for.
    void showText(const QString&, const QString& title) override { titles.append(title); }
    QStringList titles;
};

TEST(AboutBoxWindow, ShowsTheProgramAndRunsItsLinks) {
    test::FakeDesktop desktop;
    desktop.addRecordingProgram(QStringLiteral("fake-browser"));
    desktop.addApplication(QStringLiteral("fake-browser.desktop"), QStringLiteral("Browser"),
                           QStringLiteral("fake-browser %u"));
    // Ties https addresses to the recording browser, so the click on lblUrl shows up as a start
    // with the address as its only argument.
    desktop.setDefaultApplication(QStringLiteral("x-scheme-handler/https"),
                                  QStringLiteral("fake-browser.desktop"));
    test::ScriptedMessages messages;
    AboutBox box([](const QString&) { return QString(); });
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));

    EXPECT_EQ(box.windowTitle(), QStringLiteral("Quarrixのバージョン情報"));
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const auto text = [&](const char* name) {
        return box.findChild<QLabel*>(QString::fromUtf8(name))->text();
    };
    EXPECT_EQ(text("lblTitle"), QStringLiteral("Quarrix"));
    EXPECT_EQ(text("lblVersion"), VersionLabel(QStringLiteral(QUARRIX_VERSION)));
    EXPECT_EQ(text("Label2"), QStringLiteral("Url : "));
    EXPECT_EQ(text("Label1"), QStringLiteral("E-Mail : "));
    EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("lblRecord"))->toolTip(),
              QStringLiteral("Webから変更履歴を表示します。"));

    QTest::mouseClick(box.findChild<QLabel*>(QStringLiteral("lblUrl")), Qt::LeftButton);
    EXPECT_EQ(desktop.waitForStarts(QStringLiteral("fake-browser")).value(0).arguments,
              QStringList{box.model().lblUrl});
    for (const char* link : {"lblUrl", "lblMail", "lblRecord"}) {
        const QLabel* label = box.findChild<QLabel*>(QString::fromUtf8(link));
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::blue)) << link;
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor) << link;
    }

    // With no system information program installed, the program's own text window shows the
    // system's information, and no box says it is unavailable.
    RecordingTextWindow window;
    setTextWindowPort(&window);
    {
        test::ScopedEnv env;
        // Only the fake desktop's own programs can be found by name now, whatever the machine has
        // installed.
        env.set("PATH", desktop.path(QStringLiteral("bin")).toLocal8Bit());
        QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("cmdSysInfo")),
                          Qt::LeftButton);
    }
    // Taken back before the ASSERT below, which leaves the test on failure and would leave the
    // port pointing at a destroyed local.
    setTextWindowPort(nullptr);
    ASSERT_EQ(window.titles.size(), 1);
    EXPECT_EQ(window.titles[0], SystemInformationTitle);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(box.isVisible());

    // Enter and Esc both close it.
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
    // Return has hidden the box, so it has to be shown again before Escape can prove anything.
    box.show();
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_FALSE(box.isVisible());
}

} // namespace
} // namespace quarrix
