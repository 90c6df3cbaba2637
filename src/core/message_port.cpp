/*
 * Answers message boxes through one replaceable port. messagePort gives the installed port, or a
 * fallback that prints the box to stderr and returns at once. The fallback takes its answer from
 * defaultAnswer, so an unattended caller goes on as if the default button had been pressed.
 */
#include "core/message_port.h"

#include <cstdio>

namespace quarrix {
namespace {

QString buttonsText(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return QStringLiteral("OK");
    case MessageButtons::OkCancel:
    case MessageButtons::OkCancelDefaultCancel:
        return QStringLiteral("OK/Cancel");
    case MessageButtons::YesNo:
    case MessageButtons::YesNoDefaultNo:
        return QStringLiteral("Yes/No");
    case MessageButtons::YesNoCancel:
        return QStringLiteral("Yes/No/Cancel");
    }
    return {};
}

// With nobody to answer, a box is written to stderr and takes its default button.
class StderrMessagePort final : public MessagePort {
public:
    MessageAnswer show(const QString& text, const QString& title, MessageButtons buttons,
                       MessageIcon) override {
        // A raw CR would make a terminal or a mail reader overwrite the start of the line.
        QString lines = text;
        // CRLF goes first: replacing lone CRs before it would turn each CRLF into two line breaks.
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        // The three values are filled in by one call, so a %1 inside the title or text is printed
        // as it stands.
        const QString line =
            QStringLiteral("[%1] %2 (%3)\n").arg(title, lines, buttonsText(buttons));
        std::fputs(line.toLocal8Bit().constData(), stderr);
        return defaultAnswer(buttons);
    }
};

// Not owned: the port must outlive its use here, and null brings the fallback back.
MessagePort* installed = nullptr;

} // namespace

MessageAnswer defaultAnswer(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
        return MessageAnswer::Ok;
    case MessageButtons::OkCancelDefaultCancel:
        return MessageAnswer::Cancel;
    case MessageButtons::YesNoDefaultNo:
        return MessageAnswer::No;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Yes;
    }
    return MessageAnswer::Ok;
}

MessagePort& messagePort() {
    static StderrMessagePort fallback;
    return installed ? *installed : fallback;
}

void setMessagePort(MessagePort* port) {
    installed = port;
}

} // namespace quarrix
