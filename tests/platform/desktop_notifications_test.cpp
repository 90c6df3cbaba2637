// Notifications sent to a mock of the desktop's notification service on a bus of the test's own.
#include "platform/desktop_notifications.h"

#include "support/dbus_mock.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

TEST(DesktopNotificationsTest, TheServiceGetsTheSummaryBodyAndTheProgramsIcon) {
    test::DBusMock mock;
    const QString startError = mock.start(test::DBusMock::Bus::Session, "notification_daemon",
                                          "org.freedesktop.Notifications");
    ASSERT_TRUE(startError.isEmpty()) << startError.toStdString();
    mock.newCalls();

    DesktopNotifications notifications(mock.bus());
    notifications.notify("Trawlix 終了", "保存 2 件　ログ: /x/log.txt");
    // The call is not waited for; it arrives after a moment.
    QStringList calls;
    for (int round = 0; round < 500 && calls.isEmpty(); ++round) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
        calls = mock.newCalls();
    }
    ASSERT_EQ(calls.size(), 1) << calls.join(" | ").toStdString();
    EXPECT_EQ(calls[0], "Notify \"Quarrix\" 0 \"org.example.quarrix.Quarrix\" \"Trawlix 終了\" "
                        "\"保存 2 件　ログ: /x/log.txt\" [] "
                        "{\"desktop-entry\": \"org.example.quarrix.Quarrix\"} -1");
}

} // namespace
} // namespace quarrix
