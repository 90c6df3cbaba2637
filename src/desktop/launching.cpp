#include "desktop/launching.h"

#include "automation/process_window.h"
#include "automation/window_search.h"
#include "core/desktop_port.h"
#include "core/message_port.h"
#include "core/program_folder.h"
#include "core/quotes.h"
#include "core/run_state.h"
#include "core/yield_port.h"
#include "desktop/command_splitting.h"
#include "desktop/path_placeholders.h"
#include "files/file_operations.h"
#include "platform/desktop_entries.h"
#include "platform/file_associations.h"
#include "platform/xdg_desktop.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace quarrix {
namespace {

// Only the beginning is compared, so an address of another scheme goes on through LaunchProgram as
// a path would.
bool isWebAddress(const QString& target) {
    return target.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           target.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

bool isBrowserAlias(const QString& programPart) {
    return StripQuotePair(programPart).compare(QLatin1String(kBrowserAlias), Qt::CaseInsensitive) ==
           0;
}

bool isScriptKind(const QString& extension) {
    const QString kind = extension.toLower();
    return kind == QLatin1String(".bat") || kind == QLatin1String(".vbs") ||
           kind == QLatin1String(".js");
}

// The text of a start that failed: the reason, and the command line it was.
void showStartFailure(const QString& commandLine, const QString& program) {
    // A program that can be found but did not start is reported as an access error, one that is
    // neither resolved nor on disk as a missing file.
    const bool present = !ResolveProgram(program).isEmpty() || QFileInfo::exists(program);
    const QString reason = present ? QStringLiteral("75 パス/ファイル アクセス エラーです。")
                                   : QStringLiteral("53 ファイルが見つかりません。");
    messagePort().show(reason + QStringLiteral("\r\n\r\nファイル名 = ") + commandLine +
                           QStringLiteral("\r\n0"),
                       QStringLiteral("エラー発生"), MessageButtons::Ok, MessageIcon::Critical);
}

// Starts a command line split into its program and arguments; the process id, or -1 after the
// failure was shown.
qint64 startCommandLine(const QString& commandLine) {
    const QStringList words = SplitCommandLine(commandLine);
    const QString program = words.value(0, QString());
    // A blank command line has no words and is treated like a failed start, without asking the
    // desktop.
    const qint64 pid = program.isEmpty() ? 0 : desktopPort().startProgram(program, words.mid(1));
    if (pid == 0) {
        showStartFailure(commandLine, program);
        return -1;
    }
    return pid;
}

constexpr int kProcessWindowRounds = 100;
constexpr int kConsoleWaitMs = 10000;
constexpr int kConsoleStepMs = 10;

// The console a .bat file opens: the first one that shows, within ten seconds.
qint32 waitForConsoleWindow() {
    // Time is counted by the yields asked for, not by a clock: 0 to 10000 in steps of 10 allows
    // 1001 looks. Cancelling or running out gives 0, which is no error here.
    for (int waited = 0; waited <= kConsoleWaitMs && !runState().CancelRequested;
         waited += kConsoleStepMs) {
        if (const WindowHandle console =
                FindTopWindow(QStringLiteral("ConsoleWindowClass"), QString()))
            return console;
        yieldPort().yield(kConsoleStepMs);
    }
    return 0;
}

// The started program's one new main window, in rounds of tries, for as long as the program runs;
// the error text of the last try stays when none was found.
qint32 findStartedWindow(qint64 pid, const WindowList& excluded, const QString& classPart,
                         const QString& titlePart, QString& errorText) {
    for (int round = 0; round < kProcessWindowRounds && !runState().CancelRequested; ++round) {
        errorText.clear();
        if (const WindowHandle window =
                FindProcessWindowRetry(pid, errorText, excluded, classPart, titlePart)) {
            errorText.clear();
            return window;
        }
        if (!windowSystemPort().processRunning(pid))
            break;
        yieldPort().yield(100);
    }
    return 0;
}

qint32 resultOrMessage(qint32 result, const QString& errorText) {
    if (errorText.isEmpty())
        return result;
    messagePort().show(errorText, QString(), MessageButtons::Ok, MessageIcon::None);
    return -1;
}

void waitForEnd(qint64 pid) {
    // Cancelling ends only the waiting; the program itself keeps running.
    while (IsProcessRunning(pid) && !runState().CancelRequested)
        yieldPort().yield(100);
}

qint32 startBrowser(const QString& address) {
    // The browser alias without an address opens nothing and still counts as success.
    if (address.isEmpty())
        return 0;
    if (!desktopPort().openUrl(address)) {
        showStartFailure(QStringLiteral("xdg-open ") + address, QStringLiteral("xdg-open"));
        return -1;
    }
    return 0;
}

qint32 startSpreadsheet(const QString& argumentsPart) {
    const QString folder = PlaceholderFolder(QStringLiteral("<OFFICE>"));
    const QStringList arguments =
        QStringList{QStringLiteral("--calc")} +
        SplitCommandLineArguments(ExpandPathPlaceholders(argumentsPart).trimmed());
    // No office folder is handled as a failed start, so both cases end in the same message.
    const qint64 pid =
        folder.isEmpty()
            ? 0
            : desktopPort().startProgram(folder + QStringLiteral("/soffice"), arguments);
    if (pid == 0) {
        messagePort().show(QStringLiteral("EXCELの起動に失敗しました！"), QString(),
                           MessageButtons::Ok, MessageIcon::None);
        return -1;
    }
    return 0;
}

} // namespace

void ShellOpen(const QString& target) {
    desktopPort().openUrl(ResolveVolumeName(target));
}

bool OpenFolderWindow(const QString& folder) {
    // A relative folder is one of the program's, as a save folder is, wherever it was started.
    return desktopPort().openFolder(AbsolutePath(ResolveVolumeName(folder), ProgramFolder()));
}

qint32 LaunchProgram(const QString& target, const QString& arguments, int style, bool wait,
                     const QString& classPart, const QString& titlePart, qint64* startedProcess) {
    const QString extension = ExtensionOf(target).trimmed();
    if (isWebAddress(target) || isBrowserAlias(target)) {
        const QString address = isWebAddress(target) ? target : arguments;
        return LaunchCommand(QLatin1String(kBrowserAlias) + QLatin1Char(' ') + address,
                             QLatin1String(kBrowserAlias), address, style, wait, QString(),
                             QString());
    }
    const QString expanded = ExpandPathPlaceholders(target);

    if (isScriptKind(extension)) {
        // The script gets its arguments too: a script started without them would do other work.
        QString command = QuoteCommandLineProgram(StripQuotePair(expanded));
        if (!arguments.isEmpty())
            command += QLatin1Char(' ') + arguments;
        return LaunchCommand(command, expanded, arguments, style, wait, QString(), QString(),
                             startedProcess);
    }

    const QString path = AbsolutePath(expanded, QString());
    const std::optional<DesktopEntry> application =
        path.isEmpty() ? std::nullopt : DefaultApplicationForExtension(ExtensionOf(path));
    const QString associated = application ? ProgramOfApplication(*application) : QString();
    if (!associated.isEmpty()) {
        return LaunchCommand(JoinCommandLine(associated, ExecArgumentsFor(*application, path)),
                             associated, QuoteCommandLineArgument(path), style, wait, classPart,
                             titlePart, startedProcess);
    }

    QString command = QuoteCommandLineProgram(path);
    if (path.isEmpty() || command.isEmpty()) {
        // No command line can name it (an unclosed quote, or a quote in the name).
        showStartFailure(target, target);
        return -1;
    }
    if (!arguments.isEmpty())
        command += QLatin1Char(' ') + arguments;
    return LaunchCommand(command, path, arguments, style, wait, classPart, titlePart,
                         startedProcess);
}

qint32 LaunchProgram(const QString& target, const QStringList& arguments, int style, bool wait,
                     const QString& classPart, const QString& titlePart, qint64* startedProcess) {
    return LaunchProgram(target, JoinCommandLineArguments(arguments), style, wait, classPart,
                         titlePart, startedProcess);
}

qint32 LaunchCommand(const QString& command, const QString& program,
                     [[maybe_unused]] const QString& arguments, [[maybe_unused]] int style,
                     bool wait, const QString& classPart, const QString& titlePart,
                     qint64* startedProcess) {
    if (startedProcess)
        *startedProcess = 0;
    // The started program inherits the folder, so its relative paths mean the program's files.
    QDir::setCurrent(ProgramFolder());
    const QString bareProgram = StripQuotePair(program);
    const QString bareCommand = StripQuotePair(command);
    const QString kind = ExtensionOf(bareProgram);
    // Without a display no window is sought at all.
    const bool searchWindows = windowSystemPort().hasDisplay();
    const WindowList excluded =
        searchWindows ? FindWindows(QString(), QString(), false) : WindowList();

    if (isBrowserAlias(ProgramPartOf(command)) ||
        bareCommand.contains(QLatin1String("iexplore.exe"), Qt::CaseInsensitive))
        return startBrowser(StripQuotePair(ArgumentsPartOf(command)));
    if (bareCommand.contains(QLatin1String("excel.exe"), Qt::CaseInsensitive))
        return startSpreadsheet(ArgumentsPartOf(command));

    if (isScriptKind(kind)) {
        const qint64 pid = startCommandLine(command);
        if (pid < 0)
            return -1;
        if (startedProcess)
            *startedProcess = pid;
        // A .bat in small letters opens a console of its own and is not waited for.
        if (kind == QLatin1String(".bat"))
            return searchWindows ? waitForConsoleWindow() : 0;
        if (wait)
            waitForEnd(pid);
        return 0;
    }

    if (!bareCommand.isEmpty() && QFileInfo(bareCommand).isDir()) {
        OpenFolderWindow(bareCommand);
        return 0;
    }
    const qint64 pid = startCommandLine(command);
    if (pid < 0)
        return -1;
    if (startedProcess)
        *startedProcess = pid;
    if (!searchWindows)
        return 0;
    QString errorText;
    const qint32 window = findStartedWindow(pid, excluded, classPart, titlePart, errorText);
    return resultOrMessage(window, errorText);
}

QString AssociatedProgram(const QString& extension) {
    const std::optional<DesktopEntry> application = DefaultApplicationForExtension(extension);
    return application ? ProgramOfApplication(*application) : QString();
}

qint32 OpenInBrowserWindow(const QString& address, [[maybe_unused]] bool toolBar,
                           [[maybe_unused]] bool addressBar, [[maybe_unused]] bool menuBar,
                           [[maybe_unused]] bool fullSize) {
    QString target = address;
    // Scheme handlers are registered in small letters.
    if (target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        target = QStringLiteral("mailto:") + target.mid(7);
    // The desktop answers only whether it took the address, so success is reported as 0, the
    // unknown window.
    if (!desktopPort().openUrl(target)) {
        showStartFailure(QStringLiteral("xdg-open ") + target, QStringLiteral("xdg-open"));
        return -1;
    }
    return 0;
}

} // namespace quarrix
