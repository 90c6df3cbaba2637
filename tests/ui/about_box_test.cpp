#include "core/program_folder.h"
#include "support/recording_desktop.h"
#include "support/scripted_ports.h"
#include "ui/about_box.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

TEST(AboutBoxWindow, ShowsTheProgramAndRunsItsLinks) {
    QTemporaryDir programFolder;
    ASSERT_TRUE(programFolder.isValid());
    SetProgramFolderOverride(programFolder.path());
    test::RecordingDesktop desktop;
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

    for (const char* link : {"lblUrl", "lblMail", "lblRecord"})
        QTest::mouseClick(box.findChild<QLabel*>(QString::fromUtf8(link)), Qt::LeftButton);
    EXPECT_EQ(desktop.opened,
              (QStringList{box.model().lblUrl, QStringLiteral("mailto:") + box.model().lblMail,
                           programFolder.path() + QStringLiteral("/変更履歴.txt")}));

    // With no system information program installed, the box says so.
    QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("cmdSysInfo")), Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, SystemInformationMissingText);
    EXPECT_TRUE(box.isVisible());

    // Enter and Esc both close it.
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
    box.show();
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_FALSE(box.isVisible());
    SetProgramFolderOverride(QString());
}

} // namespace
} // namespace quarrix
