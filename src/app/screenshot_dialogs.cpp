#include "screenshot_dialogs.h"

#include "core/message_port.h"
#include "ui/main_window.h"
#include "ui/tray_icon.h"

#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace quarrix {
namespace {

// Long enough for a window to be laid out and painted; a download to be under way.
constexpr int kSettleMs = 800;
constexpr int kDownloadMs = 3000;

// The window a person would be looking at: a modal box, a pop-up menu, else the newest window
// beside the main one, else the main one.
QWidget* windowInFront(MainWindow& main) {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != &main && widget->isVisible() && !qobject_cast<QMenu*>(widget))
            return widget;
    }
    return &main;
}

// Grabs what is in front after `delayMs`, closes it and then the program.
void grabLater(MainWindow& main, const QString& file, int delayMs) {
    QTimer::singleShot(delayMs, &main, [&main, file] {
        QWidget* front = windowInFront(main);
        if (!front->grab().save(file, "PNG"))
            std::fprintf(stderr, "screenshot: cannot write %s\n", qPrintable(file));
        if (front != &main)
            front->close();
        QTimer::singleShot(0, &main, [&main] { main.closeWithoutQuestions(); });
    });
}

} // namespace

bool ShootWindow(MainWindow& window, const QString& name, const QString& file) {
    const std::function<void()> open = [&window, name]() -> std::function<void()> {
        WindowCommands& commands = window.commands();
        MainWindowModel& model = window.model();
        if (name == u"message")
            return [] {
                messagePort().show(
                    QStringLiteral("ＵＲＬリストが変更されています。\n保存しますか？"),
                    QStringLiteral("未保存"), MessageButtons::YesNoCancel, MessageIcon::Question);
            };
        if (name == u"open")
            return [&window] {
                for (QAction* action : window.findChildren<QAction*>()) {
                    if (action->objectName() == u"mnuOpen")
                        action->trigger();
                }
            };
        if (name == u"settings")
            return [&window, &commands] { commands.ShowSettingDialog(&window); };
        if (name == u"about")
            return [&window, &commands] { commands.ShowAboutBox(&window); };
        if (name == u"tray")
            return [&window] {
                window.trayIcon().menu()->popup(window.mapToGlobal(window.rect().center()));
            };
        if (name == u"progress")
            return [&commands, &model] {
                model.urlList.setCurrentIndex(0);
                commands.GenerateList(model, ListMode::Files);
                model.fileList.lstUrl_All.setAllSelected(true);
                commands.cmdAllDownload_Click(model, 0);
            };
        return {};
    }();
    if (!open)
        return false;
    grabLater(window, file, kSettleMs + (name == u"progress" ? kDownloadMs : kSettleMs));
    QTimer::singleShot(kSettleMs, &window, open);
    return true;
}

} // namespace quarrix
