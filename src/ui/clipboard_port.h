#pragma once
// The desktop's clipboard as plain text.
#include "core/clipboard_port.h"

namespace quarrix {

class SystemClipboard final : public ClipboardPort {
public:
    QString text() const override;
    void setText(const QString& text) override;
};

} // namespace quarrix
