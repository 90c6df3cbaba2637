#pragma once
// The built program in its window on a display of the test's own, which the test reads through X
// and the accessibility bus.
#include "platform/atspi_controls.h"
#include "platform/x11_windows.h"
#include "program_process.h"
#include "support/x_session.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace quarrix::test {

class WindowProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = std::make_unique<XSession>(false);
        if (session->displayMissing())
            GTEST_SKIP() << session->failure().toStdString();
        ASSERT_TRUE(session->failure().isEmpty()) << session->failure().toStdString();
        x11 = std::make_unique<X11Windows>();
        ASSERT_TRUE(x11->connected());
        ASSERT_TRUE(StartAccessibility());
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        session.reset();
    }

    // The program's main window, the titled one it shows; 0 while there is none.
    std::uint32_t shownMainWindow() {
        for (const std::uint32_t window : x11->topLevelWindows()) {
            if (x11->processId(window) == program.processId() && x11->isVisible(window) &&
                !x11->title(window).isEmpty())
                return window;
        }
        return 0;
    }

    std::unique_ptr<XSession> session;
    ProgramHome home;
    std::unique_ptr<X11Windows> x11; // on the session's display
    QProcess program;
};

} // namespace quarrix::test
