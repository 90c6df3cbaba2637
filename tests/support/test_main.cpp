// Test programs run with a core application, so event processing, timers and codecs work as in the
// program; the ui and app tests bring their own main with a widgets application.
#include "support/x_session.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quarrix"));
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    quarrix::test::EndXSessions();
    return result;
}
