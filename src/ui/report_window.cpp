/*
 * Builds a small top-level window around one monospaced, unwrapped, read-only text view and hands
 * it back already shown.
 */
#include "ui/report_window.h"

#include "ui/screen_fit.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

namespace quarrix {

QWidget* ShowReportWindow(QWidget* owner, const QString& title, const QString& text) {
    auto* window = new QWidget(owner, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);
    auto* view = new QPlainTextEdit(text);
    view->setObjectName(QStringLiteral("txtReport"));
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    window->resize(700, 500);
    // resize() comes first because it marks the window as sized: FitIntoScreen then starts from
    // 700 by 500 instead of asking the layout for its size hint.
    FitIntoScreen(window, owner);
    window->show();
    return window;
}

} // namespace quarrix
