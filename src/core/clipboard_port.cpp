/*
 * Hands out the installed clipboard port, or an in-memory one while none is set. The pointer is
 * not owned: the port must outlive its installation, and nullptr restores the fallback.
 */
#include "core/clipboard_port.h"

namespace quarrix {
namespace {

class MemoryClipboard final : public ClipboardPort {
public:
    QString text() const override { return text_; }
    void setText(const QString& text) override { text_ = text; }

private:
    QString text_;
};

ClipboardPort* installed = nullptr;

} // namespace

ClipboardPort& clipboardPort() {
    static MemoryClipboard fallback;
    return installed ? *installed : fallback;
}

void setClipboardPort(ClipboardPort* port) {
    installed = port;
}

} // namespace quarrix
