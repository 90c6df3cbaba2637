/*
 * Hands out one process-wide text window: the installed port, or a fallback that prints the title
 * to stderr and drops the text.
 */
#include "core/text_window_port.h"

#include <cstdio>

namespace quarrix {
namespace {

class NoTextWindow final : public TextWindowPort {
public:
    void showText(const QString&, const QString& title) override {
        std::fprintf(stderr, "no window to show the text %s\n", title.toLocal8Bit().constData());
    }
};

TextWindowPort* installed = nullptr;

} // namespace

TextWindowPort& textWindowPort() {
    static NoTextWindow fallback;
    return installed ? *installed : fallback;
}

// Null brings the fallback back; the port is not owned here.
void setTextWindowPort(TextWindowPort* port) {
    installed = port;
}

} // namespace quarrix
