#include "platform/xdg_desktop.h"

#include "core/application_title.h"
#include "core/message_port.h"
#include "core/run_status.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

#include <cstdio>

namespace quarrix {
namespace {

enum class Opener { Browser, Mail, FileManager, Document };

Opener openerFor(const QString& target) {
    const auto startsWith = [&](const char* prefix) {
        return target.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
    };
    if (startsWith("http://") || startsWith("https://"))
        return Opener::Browser;
    if (startsWith("mailto:"))
        return Opener::Mail;
    if (QFileInfo(target).isDir())
        return Opener::FileManager;
    const QString suffix = QFileInfo(target).suffix().toLower();
    if (suffix == u"html" || suffix == u"htm")
        return Opener::Browser;
    return Opener::Document;
}

QString missingOpenerText(Opener opener) {
    switch (opener) {
    case Opener::Browser:
        return QStringLiteral("ブラウザが見つかりません。");
    case Opener::Mail:
        return QStringLiteral("メールソフトが見つかりません。");
    case Opener::FileManager:
        return QStringLiteral("ファイルマネージャが見つかりません。");
    case Opener::Document:
        break;
    }
    return QStringLiteral("開くプログラムが見つかりません。");
}

// Said once: without a file manager every download from the window would say it again.
bool fileManagerMissingSaid = false;

void reportMissingOpener(Opener opener, const QString& target) {
    const QString text = missingOpenerText(opener);
    if (opener == Opener::FileManager) {
        if (fileManagerMissingSaid)
            return;
        fileManagerMissingSaid = true;
    }
    // A box would hold up a run that is going on; the folder opening comes at a run's end.
    if (opener == Opener::FileManager || runStatus().cancelVisible) {
        SetStatus(text + QStringLiteral(" ") + target, StatusRed);
        EchoLine(text + QStringLiteral(" ") + target);
        return;
    }
    messagePort().show(text + QStringLiteral("\n") + target, ApplicationTitle(), MessageButtons::Ok,
                       MessageIcon::Warning);
}

// xdg-open with its chatter kept out of our stderr; a failure it reports (no program for the
// target) is said once the process ends. The process is not ended with the program: it may be
// the browser's parent.
bool openWatched(const QString& target, const QString& operand) {
    // Held from a global and never destroyed at exit: destroying a running QProcess ends it.
    static auto* running = new QSet<QProcess*>;
    auto* process = new QProcess;
    running->insert(process);
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({operand});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const Opener opener = openerFor(target);
    QObject::connect(process, &QProcess::finished, process,
                     [process, opener, target](int exitCode, QProcess::ExitStatus status) {
                         if (status == QProcess::NormalExit && exitCode != 0)
                             reportMissingOpener(opener, target);
                         running->remove(process);
                         process->deleteLater();
                     });
    process->start();
    if (!process->waitForStarted()) {
        std::fprintf(stderr, "cannot start xdg-open: %s\n",
                     process->errorString().toLocal8Bit().constData());
        running->remove(process);
        delete process;
        return false;
    }
    return true;
}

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
    return openWatched(urlOrPath, asOperand(urlOrPath));
}

bool XdgDesktop::openFolder(const QString& folder) {
    // A folder's default application is the file manager.
    return openWatched(folder, asOperand(folder));
}

void ForgetMissingOpenersSaid() {
    fileManagerMissingSaid = false;
}

qint64 XdgDesktop::startProgram(const QString& program, const QStringList& arguments) {
    return startDetached(program, arguments);
}

void installPlatformDesktop() {
    static XdgDesktop desktop;
    setDesktopPort(&desktop);
}

namespace {

// The fields of /proc/<pid>/stat after the command name (which is in parentheses and may hold
// blanks): the state first, then the parent; empty when the process cannot be seen.
QList<QByteArray> statFields(qint64 pid) {
    if (pid <= 0)
        return {};
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || close + 2 >= line.size())
        return {};
    return line.mid(close + 2).split(' ');
}

} // namespace

bool IsProcessRunning(qint64 pid) {
    const QList<QByteArray> fields = statFields(pid);
    if (fields.isEmpty() || fields.first().isEmpty())
        return false;
    const char state = fields.first().at(0);
    return state != 'Z' && state != 'X';
}

qint64 ParentProcessOf(qint64 pid) {
    return statFields(pid).value(1).toLongLong();
}

} // namespace quarrix
