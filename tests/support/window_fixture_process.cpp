/*
 * Runs a program as a child process and follows it through the lines it leaves in a record file.
 * Waits for a line or for the end go through eventually(), so the test's own events keep running.
 */
#include "support/window_fixture_process.h"

namespace quarrix::test {

WindowFixtureProcess::~WindowFixtureProcess() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool WindowFixtureProcess::start(const QString& program, const QStringList& options) {
    process_.setProgram(program);
    process_.setArguments(QStringList{QStringLiteral("--record"), recordPath()} + options);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    return process_.waitForStarted(10000) && waitForRecord(QStringLiteral("ready"));
}

QStringList WindowFixtureProcess::recorded() const {
    QFile file(recordPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reads the whole file afresh on each call; an unopened file counts as no lines, so polling
    // can begin before the child has written.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool WindowFixtureProcess::waitForRecord(const QString& line) const {
    return eventually([&] { return recorded().contains(line); });
}

bool WindowFixtureProcess::waitForEnd() {
    return eventually([&] { return process_.state() == QProcess::NotRunning; });
}

} // namespace quarrix::test
