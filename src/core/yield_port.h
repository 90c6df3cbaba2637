#pragma once
// Lets pending window events run between the steps of long work, so the window stays live and the
// Cancel button can be pressed.
namespace quarrix {

class YieldPort {
public:
    virtual ~YieldPort() = default;
    // Runs pending events, then waits up to `sleepMs` milliseconds (0: no wait).
    virtual void yield(int sleepMs) = 0;
};

YieldPort& yieldPort();
void setYieldPort(YieldPort* port);

} // namespace quarrix
