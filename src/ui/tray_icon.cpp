/*
 * Swaps the main window for a notification-area icon during a run and back again. add() creates
 * the icon on first use and later reuses it, while remove() only hides it; the icon's double click
 * and the menu's first entry both end in remove(). exists_ records that state even where the
 * desktop offers no icon, and the shortened tip is kept in tip_ either way.
 */
#include "ui/tray_icon.h"

#include "core/run_status.h"
#include "core/text_file.h"
#include "ui/menus.h"
#include "ui/unseen_platform.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include <cstdio>

namespace quarrix {
namespace {

constexpr int kTipBytes = 63;

} // namespace

QString TrayTipText(const QString& text) {
    QString tip;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is added as one unit, so the cut cannot fall inside it.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString next = tip + text.mid(i, length);
        // The whole candidate is encoded each time, because bytes count and not characters: of 40
        // two-byte kanji, 31 fit with 62 bytes, and the next would make 64.
        if (EncodeFileText(next).size() > kTipBytes)
            break;
        tip = next;
        i += length - 1;
    }
    return tip;
}

TrayIcon::TrayIcon(QWidget* window)
    : QObject(window), window_(window),
      withoutTray_(WindowsAreUnseen() ? WithoutTray::Hide : WithoutTray::Minimise) {
    buildMenu();
}

void TrayIcon::buildMenu() {
    menu_ = new QMenu(window_);
    menu_->setObjectName(QStringLiteral("mnuTray"));
    FillMenu(menu_, {{QStringLiteral("mnuTray_Show"), QStringLiteral("ウィンドウを表示"),
                      [this] { remove(); }},
                     {QStringLiteral("mnuTray_Cancel"), QStringLiteral("キャンセル"),
                      [] { cmdCancel_Click(); }},
                     {QStringLiteral("mnuTray_Spc"), QString()},
                     {QStringLiteral("mnuTray_Close"), QStringLiteral("閉じる"),
                      [this] { window_->close(); }}});
    // The run status changes while the menu is closed, so the Cancel entry is set afresh each time
    // it opens.
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        const RunStatus& status = runStatus();
        for (QAction* action : menu_->actions()) {
            if (action->objectName() == u"mnuTray_Cancel")
                action->setEnabled(status.cancelVisible && status.cancelEnabled);
        }
    });
}

void TrayIcon::add() {
    // Without a tray icon_ stays null, and the next add() asks again.
    if (!icon_ && QSystemTrayIcon::isSystemTrayAvailable()) {
        icon_ = new QSystemTrayIcon(window_->windowIcon(), this);
        icon_->setContextMenu(menu_);
        connect(icon_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::DoubleClick)
                        remove();
                });
    }
    exists_ = true;
    // Clears a tip left from an earlier add().
    setTip(QString());
    if (icon_) {
        icon_->show();
        window_->hide();
    } else if (withoutTray_ == WithoutTray::Minimise) {
        std::fprintf(stderr, "no notification area on this desktop: the window stays minimised "
                             "during the run\n");
        window_->showMinimized();
    } else {
        window_->hide();
    }
}

void TrayIcon::remove() {
    if (icon_)
        icon_->hide();
    exists_ = false;
    // Clears the minimised state that add() may have set, and a maximised one, so the window
    // returns at its normal size.
    window_->setWindowState(window_->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    window_->showNormal();
}

void TrayIcon::setTip(const QString& text) {
    tip_ = TrayTipText(text);
    if (icon_)
        icon_->setToolTip(tip_);
}

} // namespace quarrix
