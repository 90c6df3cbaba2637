// The pacer holds paints back but never loses one: what changed while it waited is painted later
// by itself; where nobody can see the window nothing is painted at all.
#include "ui/repaint_pacer.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace quarrix::test {
namespace {

// A window whose painted state is the last value it was told to show.
class Shown final : public QWidget {
public:
    int value = 0;
    int paintedValue = -1;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        paintedValue = value;
    }
};

class RepaintPacerTest : public ::testing::Test {
protected:
    void start(bool pacing, bool unseen) {
        new RepaintPacer(
            &window, [this] { return pacingNow; }, unseen);
        pacingNow = pacing;
        window.resize(200, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
    }

    // Each value shown as a run would: a change, then pending events.
    void showValues(int count) {
        for (int i = 1; i <= count; ++i) {
            window.value = i;
            window.update();
            QApplication::processEvents();
        }
    }

    // Waits, within a limit, until the window has painted its latest value.
    bool paintedLatest() {
        for (int round = 0; round < 100 && window.paintedValue != window.value; ++round)
            QTest::qWait(20);
        return window.paintedValue == window.value;
    }

    Shown window;
    bool pacingNow = false;
};

TEST_F(RepaintPacerTest, WhilePacingTheLastChangeStillGetsPainted) {
    start(true, false);
    window.paints = 0;
    showValues(50);
    EXPECT_TRUE(paintedLatest());
    EXPECT_GE(window.paints, 1);
}

TEST_F(RepaintPacerTest, WithoutARunEveryChangeIsPaintedAtOnce) {
    start(false, false);
    showValues(5);
    EXPECT_EQ(window.paintedValue, 5);
}

TEST_F(RepaintPacerTest, AnUnseenWindowIsNeverPainted) {
    start(true, true);
    window.paints = 0;
    showValues(20);
    pacingNow = false;
    showValues(3);
    QTest::qWait(3 * RepaintPacer::kIntervalMs);
    EXPECT_EQ(window.paints, 0);
}

} // namespace
} // namespace quarrix::test
