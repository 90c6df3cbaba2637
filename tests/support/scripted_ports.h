#pragma once
// Scripted stand-ins for the ports: they record what the core asked and answer as a test says.
#include "core/clock_port.h"
#include "core/desktop_port.h"
#include "core/message_port.h"
#include "core/power_port.h"
#include "core/yield_port.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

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

// A steady clock that moves only by the pauses of the counting yield, and by what a test adds for
// work that takes time (a wait for an answer).
class PausedClock final : public ClockPort {
public:
    explicit PausedClock(const CountingYield& yields) : yields_(yields) { setClockPort(this); }
    ~PausedClock() override { setClockPort(nullptr); }
    QDateTime localNow() const override { return QDateTime::currentDateTime(); }
    qint64 steadyMs() const override { return yields_.totalSleepMs + addedMs; }
    qint64 addedMs = 0;

private:
    const CountingYield& yields_;
};

// Records the folders and addresses asked to be opened; starts nothing.
class RecordingDesktop final : public DesktopPort {
public:
    RecordingDesktop() { setDesktopPort(this); }
    ~RecordingDesktop() override { setDesktopPort(nullptr); }
    bool openUrl(const QString& urlOrPath) override {
        openedUrls.append(urlOrPath);
        return true;
    }
    bool openFolder(const QString& folder) override {
        openedFolders.append(folder);
        return true;
    }
    qint64 startProgram(const QString&, const QStringList&) override { return 0; }
    QStringList openedUrls;
    QStringList openedFolders;
};

// Records power requests instead of making them.
class RecordingPower final : public PowerPort {
public:
    RecordingPower() { setPowerPort(this); }
    ~RecordingPower() override { setPowerPort(nullptr); }
    bool request(PowerRequest request, bool force) override {
        requests.append({request, force});
        return !refuse;
    }
    bool refuse = false;
    QList<std::pair<PowerRequest, bool>> requests;
};

} // namespace quarrix::test
