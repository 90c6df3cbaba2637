#include "ui/screen_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace quarrix {
namespace {

// Room for a title bar and borders before the window manager has told its frame.
constexpr QMargins GuessedFrame(4, 32, 4, 8);
// How long after showing the frame is looked at again.
constexpr int RecheckMs = 250;

QRect availableAreaFor(const QWidget* window, const QWidget* owner) {
    const QScreen* screen = owner ? owner->screen() : nullptr;
    if (!screen)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins frameOf(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    if (!window->isVisible() || frame == client)
        return GuessedFrame;
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

void place(QWidget* window, QRect client, QRect available) {
    const QMargins frame = frameOf(window);
    const QRect fitted = FittedClientRect(client, frame, window->minimumSize(), available);
    if (fitted.size() != window->size())
        window->resize(fitted.size());
    // move() places the frame's corner.
    const QPoint frameCorner = fitted.topLeft() - QPoint(frame.left(), frame.top());
    if (frameCorner != window->pos() || !window->testAttribute(Qt::WA_Moved))
        window->move(frameCorner);
}

} // namespace

QRect FittedClientRect(QRect client, QMargins frame, QSize minimum, QRect available) {
    if (available.isEmpty())
        return client;
    const QSize room = available.size().shrunkBy(frame);
    QSize size = client.size().boundedTo(room).expandedTo(minimum);
    QRect outer(client.topLeft() - QPoint(frame.left(), frame.top()), size.grownBy(frame));
    // Right and bottom first, so that a window wider than the area keeps its title bar in sight.
    outer.moveRight(std::min(outer.right(), available.right()));
    outer.moveBottom(std::min(outer.bottom(), available.bottom()));
    outer.moveLeft(std::max(outer.left(), available.left()));
    outer.moveTop(std::max(outer.top(), available.top()));
    return QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), size);
}

namespace {

void recheckOnceFramed(QWidget* window, const QWidget* owner) {
    // The window manager may frame it differently than guessed, or place it anew.
    QPointer<QWidget> shown(window);
    QTimer::singleShot(RecheckMs, window, [shown, owner = QPointer<const QWidget>(owner)] {
        if (!shown || !shown->isVisible() || shown->isMaximized() || shown->isFullScreen())
            return;
        const QRect area = availableAreaFor(shown, owner);
        if (!area.contains(shown->frameGeometry()))
            place(shown, shown->geometry(), area);
    });
}

} // namespace

void FitPlacedWindowIntoScreen(QWidget* window) {
    const QRect available = availableAreaFor(window, nullptr);
    if (available.isEmpty())
        return;
    const QRect client = window->geometry();
    const QRect fitted =
        FittedClientRect(client, frameOf(window), window->minimumSize(), available);
    if (fitted != client)
        window->setGeometry(fitted);
    recheckOnceFramed(window, nullptr);
}

void FitIntoScreen(QWidget* window, const QWidget* owner) {
    const QRect available = availableAreaFor(window, owner);
    if (available.isEmpty())
        return;
    QSize size = window->size();
    if (!window->testAttribute(Qt::WA_Resized) && !window->isVisible())
        size = window->sizeHint().expandedTo(window->minimumSizeHint()).expandedTo(size);
    QRect client(QPoint(), size);
    if (window->isVisible()) {
        client.moveTopLeft(window->geometry().topLeft());
    } else if (window->testAttribute(Qt::WA_Moved)) {
        // Before the first show pos() is where the frame's corner is to go.
        const QMargins frame = frameOf(window);
        client.moveTopLeft(window->pos() + QPoint(frame.left(), frame.top()));
    } else {
        const QRect around = owner ? owner->frameGeometry() : available;
        client.moveCenter(around.center());
    }
    place(window, client, available);
    recheckOnceFramed(window, owner);
}

} // namespace quarrix
