#include "core/yield_port.h"

#include <QCoreApplication>
#include <QThread>

namespace quarrix {
namespace {

class EventLoopYield final : public YieldPort {
public:
    void yield(int sleepMs) override {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (sleepMs > 0)
            QThread::msleep(static_cast<unsigned long>(sleepMs));
    }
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
