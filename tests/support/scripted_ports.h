#pragma once
// Scripted stand-ins for the ports: they record what the core asked and answer as a test says.
#include "core/clock_port.h"
#include "core/message_port.h"
#include "core/yield_port.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace quarrix::test {

struct ShownMessage {
    QString text;
    QString title;
    MessageButtons buttons;
    MessageIcon icon;
};

// Records every box; answers from `answers` in order, then with the default button.
class ScriptedMessages final : public MessagePort {
public:
    ScriptedMessages() { setMessagePort(this); }
    ~ScriptedMessages() override { setMessagePort(nullptr); }
    MessageAnswer show(const QString& text, const QString& title, MessageButtons buttons,
                       MessageIcon icon) override {
        shown.append({text, title, buttons, icon});
        if (!answers.isEmpty())
            return answers.takeFirst();
        return defaultAnswer(buttons);
    }
    QList<ShownMessage> shown;
    QList<MessageAnswer> answers;
};

// A clock that stands still at a set local time.
class FixedClock final : public ClockPort {
public:
    explicit FixedClock(QDateTime now) : now_(std::move(now)) { setClockPort(this); }
    ~FixedClock() override { setClockPort(nullptr); }
    QDateTime localNow() const override { return now_; }
    void set(QDateTime now) { now_ = std::move(now); }
    void advanceMs(qint64 ms) { now_ = now_.addMSecs(ms); }

private:
    QDateTime now_;
};

// Counts yields and runs a hook on each, so a test can press Cancel in the middle of a loop.
class CountingYield final : public YieldPort {
public:
    CountingYield() { setYieldPort(this); }
    ~CountingYield() override { setYieldPort(nullptr); }
    void yield(int sleepMs) override {
        ++count;
        totalSleepMs += sleepMs;
        if (onYield)
            onYield(count);
    }
    int count = 0;
    long long totalSleepMs = 0;
    std::function<void(int)> onYield;
};

} // namespace quarrix::test
