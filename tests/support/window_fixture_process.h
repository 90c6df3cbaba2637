#pragma once
// The window fixture program started as a child of the test, with the file it records into.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

namespace quarrix::test {

class WindowFixtureProcess {
public:
    WindowFixtureProcess() = default;
    ~WindowFixtureProcess();
    WindowFixtureProcess(const WindowFixtureProcess&) = delete;
    WindowFixtureProcess& operator=(const WindowFixtureProcess&) = delete;

    // Starts the program with the options and waits (bounded) until it reports it is up.
    bool start(const QString& program, const QStringList& options = {});
    qint64 pid() const { return process_.processId(); }
    QProcess& process() { return process_; }
    QString recordPath() const { return dir_.filePath(QStringLiteral("record.txt")); }
    QStringList recorded() const;
    // Waits (bounded, letting events run) until the line was recorded.
    bool waitForRecord(const QString& line) const;
    // Waits (bounded) until the program has ended.
    bool waitForEnd();

private:
    QTemporaryDir dir_;
    QProcess process_;
};

// Polls a condition for up to about 20 seconds, letting events run between the polls.
template <typename Condition> bool eventually(Condition condition) {
    for (int round = 0; round < 400; ++round) {
        if (condition())
            return true;
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    return condition();
}

} // namespace quarrix::test
