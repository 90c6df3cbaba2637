#include "ui/tray_icon.h"

#include "core/text_file.h"

#include <QSystemTrayIcon>
#include <QWidget>

namespace quarrix {
namespace {

constexpr int kTipBytes = 63;

} // namespace

QString TrayTipText(const QString& text) {
    QString tip;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString next = tip + text.mid(i, length);
        if (EncodeFileText(next).size() > kTipBytes)
            break;
        tip = next;
        i += length - 1;
    }
    return tip;
}

TrayIcon::TrayIcon(QWidget* window) : QObject(window), window_(window) {}

void TrayIcon::add() {
    if (!icon_ && QSystemTrayIcon::isSystemTrayAvailable()) {
        icon_ = new QSystemTrayIcon(window_->windowIcon(), this);
        connect(icon_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::DoubleClick)
                        remove();
                });
    }
    exists_ = true;
    setTip(QString());
    if (icon_)
        icon_->show();
    window_->hide();
}

void TrayIcon::remove() {
    if (icon_)
        icon_->hide();
    exists_ = false;
    window_->setWindowState(window_->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    window_->showNormal();
}

void TrayIcon::setTip(const QString& text) {
    tip_ = TrayTipText(text);
    if (icon_)
        icon_->setToolTip(tip_);
}

} // namespace quarrix
