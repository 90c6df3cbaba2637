/*
 * Runs pending Qt events between the steps of long work, through an installed port or the
 * application's event loop. Both kinds of yield restart one timer, which yieldStep() reads to skip
 * polls that follow too closely.
 */
#include "core/yield_port.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace quarrix {
namespace {

constexpr qint64 kStepEventsIntervalNs = 1'000'000;

class EventLoopYield final : public YieldPort {
public:
    void yield(int sleepMs) override {
        processEvents();
        if (sleepMs > 0)
            QThread::msleep(static_cast<unsigned long>(sleepMs));
    }
    void yieldStep() override {
        // The timer is invalid until first started, so the first step polls; later, a step 0.4 ms
        // after the last run is skipped.
        if (!sinceEvents_.isValid() || sinceEvents_.nsecsElapsed() >= kStepEventsIntervalNs)
            processEvents();
    }

private:
    void processEvents() {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Started after the events ran, so the time their handlers take does not count toward the
        // interval.
        sinceEvents_.start();
    }

    QElapsedTimer sinceEvents_;
};

YieldPort* installed = nullptr;

} // namespace

YieldPort& yieldPort() {
    static EventLoopYield fallback;
    return installed ? *installed : fallback;
}

void setYieldPort(YieldPort* port) {
    installed = port;
}

} // namespace quarrix
