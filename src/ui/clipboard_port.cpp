/*
 * Reads and writes plain text through Qt's application-wide clipboard, which needs a
 * QGuiApplication; writing empties it first.
 */
#include "ui/clipboard_port.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quarrix {

QString SystemClipboard::text() const {
    return QGuiApplication::clipboard()->text();
}

void SystemClipboard::setText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace quarrix
