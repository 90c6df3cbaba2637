#include "automation/window_text.h"

namespace quarrix {
namespace {

// The texts are read into buffers of a fixed size, one character of which ends the text; a NUL
// inside ends it too.
QString asBufferRead(const QString& text, qsizetype bufferSize) {
    const qsizetype nul = text.indexOf(QChar(0));
    const QString whole = nul < 0 ? text : text.left(nul);
    return whole.left(bufferSize - 1);
}

} // namespace

QString WindowClassName(WindowHandle window) {
    return asBufferRead(windowSystemPort().className(window), 128);
}

QString WindowTitle(WindowHandle window) {
    return asBufferRead(windowSystemPort().text(window), 128);
}

QString WindowText(WindowHandle control) {
    return asBufferRead(windowSystemPort().text(control), 4096);
}

void SetControlText(WindowHandle control, const QString& text) {
    windowSystemPort().setText(control, text);
}

void ClickButton(WindowHandle button) {
    windowSystemPort().press(button);
}

} // namespace quarrix
