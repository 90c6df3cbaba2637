#pragma once
// A system command a test needs (mount, mkfs), run to its end.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace quarrix::test {

// True when the command ran and exited with 0; otherwise `said` (when given) gets what it wrote.
inline bool RunCommand(const QString& program, const QStringList& arguments,
                       QString* said = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        if (said)
            *said = program + QStringLiteral(" did not end");
        return false;
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    if (said) {
        const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
        *said =
            program + QStringLiteral(": ") + (output.isEmpty() ? process.errorString() : output);
    }
    return false;
}

} // namespace quarrix::test
