#include "screenshot_dialogs.h"

#include "core/message_port.h"
#include "core/text_window_port.h"
#include "ui/main_window.h"
#include "ui/tray_icon.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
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

// A log of a few runs, longer than the window.
QString sampleLog() {
    QString log;
    for (int run = 1; run <= 40; ++run)
        log += QStringLiteral("2026/12/%1 03:30:00 ダウンロード開始\r\n  http://127.0.0.1/radio/"
                              "broadcast-2026-12-%1.mp3  - 完了\r\n")
                   .arg(run % 28 + 1, 2, 10, QLatin1Char('0'));
    return log;
}

// Grabs what is in front after `delayMs`, closes it and then the program.
void grabLater(MainWindow& main, const QString& file, int delayMs, bool wholeScreen) {
    QTimer::singleShot(delayMs, &main, [&main, file, wholeScreen] {
        QWidget* front = windowInFront(main);
        main.catchUpViews();
        if (!PictureOf(front, wholeScreen).save(file, "PNG"))
            std::fprintf(stderr, "screenshot: cannot write %s\n", qPrintable(file));
        if (front != &main)
            front->close();
        QTimer::singleShot(0, &main, [&main] { main.closeWithoutQuestions(); });
    });
}

} // namespace

QPixmap PictureOf(QWidget* window, bool wholeScreen) {
    if (!wholeScreen)
        return window->grab();
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0) : QPixmap();
}

bool ShootWindow(MainWindow& window, const QString& name, const QString& file, bool wholeScreen) {
    const std::function<void()> open = [&window, name]() -> std::function<void()> {
        WindowCommands& commands = window.commands();
        MainWindowModel& model = window.model();
        if (name == u"message")
            return [] {
                messagePort().show(
                    QStringLiteral("ＵＲＬリストが変更されています。\n保存しますか？"),
                    QStringLiteral("未保存"), MessageButtons::YesNoCancel, MessageIcon::Question);
            };
        // The file dialog of 開く, or the new list of 新規 with its first row.
        if (name == u"open" || name == u"new")
            return [&window, name] {
                const QString menu =
                    name == u"open" ? QStringLiteral("mnuOpen") : QStringLiteral("mnuNew");
                for (QAction* action : window.findChildren<QAction*>()) {
                    if (action->objectName() == menu)
                        action->trigger();
                }
            };
        if (name == u"settings")
            return [&window, &commands] { commands.ShowSettingDialog(&window); };
        if (name == u"about")
            return [&window, &commands] { commands.ShowAboutBox(&window); };
        if (name == u"find")
            return
                [&window, &commands, &model] { commands.ShowFindDialog(&window, model.fileList); };
        if (name == u"log")
            return [] { textWindowPort().showText(sampleLog(), QStringLiteral("log")); };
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
    // The grab is timed from the opening, not from the start: on a loaded machine the main
    // window's first paint may take most of the settling time.
    QTimer::singleShot(kSettleMs, &window, [&window, open, file, wholeScreen, name] {
        grabLater(window, file, name == u"progress" ? kDownloadMs : kSettleMs, wholeScreen);
        open();
    });
    return true;
}

} // namespace quarrix
