#pragma once
// The program's own window for a text that no program on the desktop can show (a log, a page's
// source): read-only, monospaced, selectable and copyable. Each text gets a window of its own that
// goes when it is closed.
#include "core/text_window_port.h"

class QWidget;

namespace quarrix {

class ShownTextWindows final : public TextWindowPort {
public:
    void showText(const QString& text, const QString& title) override;
    // The window last shown, for the tests; null once it has gone.
    QWidget* lastWindow() const;
};

// Makes these windows the text window port of the process; the program calls it at start-up.
void InstallShownTextWindows();

} // namespace quarrix
