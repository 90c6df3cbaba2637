#pragma once
// Paces a window's repaints: at most ten a second while a long run works, and none at all where
// nobody can see the window (Qt's offscreen and minimal platforms). A run changes the window for
// every file; painting each change would cost more than the file. Changes gather meanwhile and
// the next paint shows them all.
#include "ui/unseen_platform.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace quarrix {

class RepaintPacer final : public QObject {
public:
    // `pacing` tells whether a long run works now; the pacer watches `window` and dies with it.
    RepaintPacer(QWidget* window, std::function<bool()> pacing, bool unseen = WindowsAreUnseen());

    static constexpr int kIntervalMs = 100;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintLater(int delayMs);

    QWidget* window_;
    std::function<bool()> pacing_;
    bool unseen_;
    QElapsedTimer sinceLastPaint_;
    QTimer later_;
};

} // namespace quarrix
