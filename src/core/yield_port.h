#pragma once
// Lets pending window events run between the steps of long work, so the window stays live and the
// Cancel button can be pressed.
namespace quarrix {

class YieldPort {
public:
    virtual ~YieldPort() = default;
    // Runs pending events, then waits up to `sleepMs` milliseconds (0: no wait).
    virtual void yield(int sleepMs) = 0;
    // The yield between two small steps of a long loop that runs through tens of thousands of
    // them. The event loop may skip it when events ran a moment ago: nobody notices a millisecond,
    // but polling an empty queue at every step would cost the loop much of its time.
    virtual void yieldStep() { yield(0); }
};

YieldPort& yieldPort();
void setYieldPort(YieldPort* port);

} // namespace quarrix
