// The program: the main window on a display, or on one of Qt's platforms without a screen when
// there is none, so an unattended run works from cron or a timer.
#include "capture/capture_limit.h"
#include "core/desktop_entry_id.h"
#include "core/message_port.h"
#include "core/process_outcome.h"
#include "core/program_folder.h"
#include "core/run_status.h"
#include "core/transfer_parallelism.h"
#include "desktop/text_in_editor.h"
#include "download/run_log.h"
#include "file_argument.h"
#include "net/net_limits.h"
#include "net/request_policy.h"
#include "platform/av_media_length.h"
#include "platform/desktop_notifications.h"
#include "platform/desktop_windows.h"
#include "platform/logind_power.h"
#include "platform/xdg_desktop.h"
#include "program_options.h"
#include "screenshot_option.h"
#include "shell/main_window_model.h"
#include "sitelist/command_line.h"
#include "termination_signals.h"
#include "ui/clipboard_port.h"
#include "ui/file_dialogs.h"
#include "ui/main_window.h"
#include "ui/message_box_port.h"
#include "ui/qt_translations.h"
#include "ui/screen_fit.h"
#include "ui/shown_text_window.h"
#include "ui/tray_icon.h"
#include "ui/unseen_platform.h"

#include <QApplication>
#include <csignal>
#include <cstdio>

namespace {

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// A cron job's mail should hold only what the run says: Qt's notes about the missing desktop
// (no XDG_RUNTIME_DIR, pop-ups it cannot place) mean nothing to its reader.
void onlySeriousQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

void print(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

int main(int argc, char** argv) {
    using namespace quarrix;
    QStringList arguments = argumentsOf(argc, argv);
    const ScreenshotRequest screenshot = TakeScreenshotOptions(arguments);
    const ProgramOptions options = TakeProgramOptions(arguments);
    if (options.help || options.version) {
        print(stdout, options.help ? HelpText() : VersionLine());
        return ExitRunClean;
    }
    SetNetTimeScale(options.netTimeScale);
    SetParallelTransfers(options.parallelTransfers);

    // Only a picture of the window needs the fonts: on the minimal platform the font
    // configuration, a fifth of a short run's time, stays unread.
    if (!hasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", screenshot.file.isEmpty() ? "minimal" : "offscreen");
    const bool headless = IsUnseenPlatform(qEnvironmentVariable("QT_QPA_PLATFORM"));
    if (headless)
        qInstallMessageHandler(onlySeriousQtMessages);
    QApplication app(argc, argv);
    // Nothing is drawn or read aloud where nobody sees: the image, style and accessibility
    // plugins Qt would look for and load (the menu bar's icon alone loads a JPEG reader) are
    // left alone.
    if (headless && screenshot.file.isEmpty())
        QCoreApplication::setLibraryPaths({});
    QApplication::setApplicationName(QStringLiteral("Quarrix"));
    QApplication::setApplicationVersion(QStringLiteral(QUARRIX_VERSION));
    InstallQtTranslations(app);
    if (headless)
        PolishOnlyWhenSeen(&app);
    QGuiApplication::setDesktopFileName(DesktopEntryId);
    // The closing sequence ends the program; a hidden window during a tray run must not.
    QApplication::setQuitOnLastWindowClosed(false);

    installPlatformDesktop();
    installPlatformPower();
    installPlatformWindows();
    installPlatformMediaLength();
    InstallShownTextWindows();
    ClearShownTexts();
    SystemClipboard clipboard;
    setClipboardPort(&clipboard);
    MessageBoxPort boxes;
    SystemFileDialogs dialogs;
    if (headless) {
        // Boxes go to stderr with their default answer; the status line follows them there.
        SetStatusEcho(true);
    } else {
        setMessagePort(&boxes);
        installPlatformNotifications();
        setFileDialogPort(&dialogs);
    }

    // Without a home there is no folder for the settings, the log and relative save paths: the
    // program would keep them below /.local/share.
    if (ProgramFolderLacksHome(QCoreApplication::applicationDirPath())) {
        const QString text =
            QStringLiteral("HOME が設定されていないため、プログラムのフォルダが決まりません。\n\n"
                           "HOME（または XDG_DATA_HOME）を設定して下さい。");
        if (headless)
            print(stderr, QStringLiteral("quarrix: HOME is not set, so there is no program folder "
                                         "(~/.local/share/Quarrix); set HOME or XDG_DATA_HOME\n"));
        else
            messagePort().show(text, QStringLiteral("エラー発生"), MessageButtons::Ok,
                               MessageIcon::Critical);
        return ExitNothingRan;
    }

    // gsettings answers while the window is built; start-up reads the answer.
    StartAskingForRequestPolicy();
    MainWindowModel model;
    MainWindow window(model);
    boxes.setOwner(&window);
    dialogs.setOwner(&window);
    QStringList words = options.arguments;
    TakeFileArgument(words);
    QString commandLine = JoinCommandLine(words);
    if (!options.badOption.isEmpty()) {
        processOutcome().startupFailed = true;
        if (headless) {
            print(stderr, BadOptionLine(options));
            return ExitNothingRan;
        }
        messagePort().show(BadOptionBoxText(options), QStringLiteral("エラー発生"),
                           MessageButtons::Ok, MessageIcon::Critical);
        // As after any command-line error: the window opens for interactive use.
        commandLine.clear();
    }
    OnTerminationSignal(&window, [&window](int signal) {
        processOutcome().stopSignal = signal;
        // A service being stopped keeps what a capture with a limit has recorded, as the limit
        // would; Ctrl+C cancels it.
        if (signal == SIGTERM)
            EndCaptureAsAtLimit();
        window.closeWithoutQuestions();
    });
    window.Form_Load(commandLine);
    if (headless && screenshot.file.isEmpty() && !window.closed()) {
        // Nobody can use the window: without a run to do, there is nothing to stay for. Conf.txt
        // is left as it was, so a key it could not read is not replaced by a default.
        if (processOutcome().startupFailed)
            return ExitNothingRan;
        if (!window.countdownRunning()) {
            print(stderr, QStringLiteral("quarrix: no display, so nothing to do without a run; "
                                         "run a URL list unattended with\n"
                                         "  quarrix -f LIST.dat -a [hh:mm] [-q [word]]\n"
                                         "(see quarrix --help)\n"));
            return ExitNothingRan;
        }
        window.setEndAfterUnattendedRun(true);
    }
    // Nobody can see a window on the offscreen platform: the models run the program alone.
    if ((!headless || !screenshot.file.isEmpty()) && !window.trayIcon().exists() &&
        !window.closed()) {
        // The settings' rectangle may come from a larger screen.
        if (!headless)
            FitPlacedWindowIntoScreen(&window);
        window.show();
    }
    ScheduleScreenshot(window, screenshot);
    // Stopped while start-up still waited on a box: no event loop is left to end.
    const int loopCode = window.closed() ? 0 : QApplication::exec();
    // Nothing handed to the background is left undone, and a log it could not write tells.
    FinishLogWrites();
    setMessagePort(nullptr);
    setFileDialogPort(nullptr);
    setClipboardPort(nullptr);
    return loopCode != 0 ? loopCode : ExitStatusOf(processOutcome());
}
