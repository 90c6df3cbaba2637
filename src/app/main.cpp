// The program: the main window on a display, or on Qt's offscreen platform when there is none, so
// an unattended run works from cron or a timer.
#include "core/desktop_entry_id.h"
#include "core/message_port.h"
#include "desktop/text_in_editor.h"
#include "download/run_status.h"
#include "file_argument.h"
#include "platform/desktop_notifications.h"
#include "platform/xdg_desktop.h"
#include "screenshot_option.h"
#include "sitelist/command_line.h"
#include "sitelist/main_window_model.h"
#include "termination_signals.h"
#include "ui/clipboard_port.h"
#include "ui/file_dialogs.h"
#include "ui/main_window.h"
#include "ui/message_box_port.h"
#include "ui/qt_translations.h"
#include "ui/shown_text_window.h"
#include "ui/tray_icon.h"

#include <QApplication>
#include <cstdio>

namespace {

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Nobody can answer a box on these platforms.
bool isHeadless() {
    const QString platform = QGuiApplication::platformName();
    return platform == u"offscreen" || platform == u"minimal";
}

QtMessageHandler standardHandler = nullptr;

// The offscreen platform reports each pop-up list it places; a cron job's mail should hold only
// what the run says.
void quietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text == u"This plugin does not support setParent!")
        return;
    if (standardHandler)
        standardHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

} // namespace

int main(int argc, char** argv) {
    if (!hasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarrix"));
    QApplication::setApplicationVersion(QStringLiteral(QUARRIX_VERSION));
    quarrix::InstallQtTranslations(app);
    QGuiApplication::setDesktopFileName(quarrix::DesktopEntryId);
    // The closing sequence ends the program; a hidden window during a tray run must not.
    QApplication::setQuitOnLastWindowClosed(false);

    using namespace quarrix;
    installPlatformDesktop();
    InstallShownTextWindows();
    ClearShownTexts();
    SystemClipboard clipboard;
    setClipboardPort(&clipboard);
    MessageBoxPort boxes;
    SystemFileDialogs dialogs;
    if (isHeadless()) {
        // Boxes go to stderr with their default answer; the status line follows them there.
        SetStatusEcho(true);
        standardHandler = qInstallMessageHandler(quietOffscreenNotes);
    } else {
        setMessagePort(&boxes);
        installPlatformNotifications();
        setFileDialogPort(&dialogs);
    }

    MainWindowModel model;
    MainWindow window(model);
    boxes.setOwner(&window);
    dialogs.setOwner(&window);
    QStringList arguments = QApplication::arguments().mid(1);
    const ScreenshotRequest screenshot = TakeScreenshotOptions(arguments);
    TakeFileArgument(arguments);
    OnTerminationSignal(&window, [&window] { window.closeWithoutQuestions(); });
    window.Form_Load(JoinCommandLine(arguments));
    if (!window.trayIcon().exists() && !window.closed())
        window.show();
    ScheduleScreenshot(window, screenshot);
    // Stopped while start-up still waited on a box: no event loop is left to end.
    const int code = window.closed() ? 0 : QApplication::exec();
    setMessagePort(nullptr);
    setFileDialogPort(nullptr);
    setClipboardPort(nullptr);
    return code;
}
