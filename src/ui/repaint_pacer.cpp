/*
 * Sits in a window's event stream and decides for each update request whether the window paints
 * now, later or not at all. Withheld requests are not queued: one timer posts a single new request
 * for them, which passes through the same filter again.
 */
#include "ui/repaint_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace quarrix {

RepaintPacer::RepaintPacer(QWidget* window, std::function<bool()> pacing, bool unseen)
    : QObject(window), window_(window), pacing_(std::move(pacing)), unseen_(unseen) {
    later_.setSingleShot(true);
    connect(&later_, &QTimer::timeout, this, [this] {
        // The toolkit asks once and then waits for that request to be served.
        QCoreApplication::postEvent(window_, new QEvent(QEvent::UpdateRequest),
                                    Qt::LowEventPriority);
    });
    window->installEventFilter(this);
}

bool RepaintPacer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_ || event->type() != QEvent::UpdateRequest)
        return false;
    if (unseen_)
        return true;
    // The interval counts from the last paint let through: a request 30 ms after it sets the timer
    // to 70 ms.
    const bool due =
        !sinceLastPaint_.isValid() || sinceLastPaint_.elapsed() >= kIntervalMs || !pacing_();
    if (due) {
        later_.stop();
        sinceLastPaint_.start();
        return false;
    }
    paintLater(int(kIntervalMs - sinceLastPaint_.elapsed()));
    return true;
}

void RepaintPacer::paintLater(int delayMs) {
    if (!later_.isActive())
        later_.start(std::max(delayMs, 1));
}

} // namespace quarrix
