#pragma once
// The clipboard as plain text.
#include <QString>

namespace quarrix {

class ClipboardPort {
public:
    virtual ~ClipboardPort() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
};

// Until the window layer installs the system clipboard, a private one in memory.
ClipboardPort& clipboardPort();
void setClipboardPort(ClipboardPort* port);

} // namespace quarrix
