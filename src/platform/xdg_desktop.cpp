#include "platform/xdg_desktop.h"

#include <QFile>
#include <QProcess>

#include <cstdio>

namespace quarrix {
namespace {

// xdg-open reads a leading "-" as an option of its own.
QString asOperand(const QString& target) {
    if (target.startsWith(QLatin1Char('-')))
        return QStringLiteral("./") + target;
    return target;
}

qint64 startDetached(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        std::fprintf(stderr, "cannot start %s: %s\n", program.toLocal8Bit().constData(),
                     process.errorString().toLocal8Bit().constData());
        return 0;
    }
    return pid;
}

} // namespace

bool XdgDesktop::openUrl(const QString& urlOrPath) {
    return startDetached(QStringLiteral("xdg-open"), {asOperand(urlOrPath)}) != 0;
}

bool XdgDesktop::openFolder(const QString& folder) {
    // A folder's default application is the file manager.
    return startDetached(QStringLiteral("xdg-open"), {asOperand(folder)}) != 0;
}

qint64 XdgDesktop::startProgram(const QString& program, const QStringList& arguments) {
    return startDetached(program, arguments);
}

void installPlatformDesktop() {
    static XdgDesktop desktop;
    setDesktopPort(&desktop);
}

bool IsProcessRunning(qint64 pid) {
    if (pid <= 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // The state follows the command name, which is in parentheses and may hold blanks.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return false;
    const char state = line.at(close + 2);
    return state != 'Z' && state != 'X';
}

} // namespace quarrix
