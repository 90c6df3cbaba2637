/*
 * Opens a separate parentless window for each text and remembers the latest one.
 * InstallShownTextWindows registers one object as the process's text window port, and calls of
 * showText on it build the windows. They delete themselves on closing.
 */
#include "ui/shown_text_window.h"

#include "ui/screen_fit.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace quarrix {
namespace {

// A QPointer, so it becomes null when that window is deleted. It does not fall back to an earlier
// window that is still open.
QPointer<QWidget> last;

} // namespace

void ShownTextWindows::showText(const QString& text, const QString& title) {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("ShownText"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The editor would have shown the file's name: the title, "無題" without one.
    window->setWindowTitle(title.isEmpty() ? QStringLiteral("無題") : title);

    auto* view = new QPlainTextEdit(window);
    view->setObjectName(QStringLiteral("txtShownText"));
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The replacement works on a copy, as `text` is const: "a\r\nb" is shown as two lines, and a
    // lone "\r" is left alone.
    view->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    auto* close = new QPushButton(QStringLiteral("閉じる"), window);
    close->setObjectName(QStringLiteral("cmdClose"));
    QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(view, 1);
    layout->addLayout(buttons);

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableSize() : QSize(1024, 768);
    // Three quarters of the screen, at most 800 by 600: an area of 1000 by 600 gives 750 by 450,
    // one of 1920 by 1040 gives 800 by 600. Without a screen the result is 768 by 576.
    window->resize(std::min(800, available.width() * 3 / 4),
                   std::min(600, available.height() * 3 / 4));
    FitIntoScreen(window);
    window->show();
    last = window;
}

QWidget* ShownTextWindows::lastWindow() const {
    return last;
}

void InstallShownTextWindows() {
    // Static because the port keeps a pointer to it after this function returns; calling again
    // installs the same object.
    static ShownTextWindows windows;
    setTextWindowPort(&windows);
}

} // namespace quarrix
