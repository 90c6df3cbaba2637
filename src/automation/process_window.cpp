/*
 * Picks a process's window out of the visible top-level ones and refuses to choose when several
 * qualify. The retrying form repeats that search while the process may still open a window,
 * pausing through yieldPort() and looking for a cancel after each pause.
 */
#include "automation/process_window.h"

#include "automation/window_text.h"
#include "core/run_state.h"
#include "core/yield_port.h"

namespace quarrix {
namespace {

constexpr int kTries = 10;
constexpr int kTryPauseMs = 1000;

bool isInputMethodWindow(const QString& className) {
    return className.startsWith(QLatin1String("atok"), Qt::CaseInsensitive) ||
           className.startsWith(QLatin1String("msime"), Qt::CaseInsensitive);
}

} // namespace

WindowHandle FindProcessWindow(qint64 processId, const WindowList& excluded,
                               const QString& classPart, const QString& titlePart) {
    WindowSystemPort& windows = windowSystemPort();
    WindowHandle candidate = 0;
    int candidates = 0;
    for (const WindowHandle window : FindWindows(QString(), QString(), true)) {
        if (windows.processId(window) != processId)
            continue;
        const QString title = WindowTitle(window);
        const QString className = WindowClassName(window);
        // An empty title needs its own test, because an empty titlePart is contained in any text.
        if (title.isEmpty() || !title.contains(titlePart, Qt::CaseInsensitive) ||
            !className.contains(classPart, Qt::CaseInsensitive))
            continue;
        // With an empty excluded list this whole test is off, so input-method windows then count
        // as candidates.
        if (!excluded.isEmpty() && (excluded.contains(window) || isInputMethodWindow(className)))
            continue;
        const QRect rect = windows.rectangle(window);
        if (rect.width() == 0 || rect.height() == 0)
            continue;
        candidate = window;
        // The loop goes on after a match so that a second one shows: two candidates give 0, not
        // the first.
        ++candidates;
    }
    return candidates == 1 ? candidate : 0;
}

WindowHandle FindProcessWindowRetry(qint64 processId, QString& errorText,
                                    const WindowList& excluded, const QString& classPart,
                                    const QString& titlePart) {
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // Asked before the search, so a program that showed its window and ended is still found.
        const bool running = windowSystemPort().processRunning(processId);
        const WindowHandle window = FindProcessWindow(processId, excluded, classPart, titlePart);
        if (window != 0)
            return window;
        // An ended program opens no window: no use waiting for one.
        if (!running)
            break;
        // The pause follows the last try too, so a full failure asks for 10 pauses of 1000 ms, and
        // a cancel during the tenth still leaves errorText alone.
        yieldPort().yield(kTryPauseMs);
        yieldPort().yield(0);
        if (runState().CancelRequested)
            return 0;
    }
    errorText = kWindowNotFoundText;
    return 0;
}

} // namespace quarrix
