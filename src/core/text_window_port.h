#pragma once
// The program's own read-only text window, for a text no other program on the desktop can show.
// The window layer installs it; until then (and without a display) a text shown there is dropped
// with a note on stderr.
#include <QString>

namespace quarrix {

class TextWindowPort {
public:
    virtual ~TextWindowPort() = default;
    virtual void showText(const QString& text, const QString& title) = 0;
};

TextWindowPort& textWindowPort();
void setTextWindowPort(TextWindowPort* port);

} // namespace quarrix
