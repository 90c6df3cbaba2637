/*
 * Builds the Japanese help text on date placeholders and shows it in a message box. Building is
 * separate from showing, so the text can be had without opening a box.
 */
#include "crawl/date_format_help.h"

#include "core/message_port.h"

#include <QStringList>

namespace quarrix {

DateFormatHelpText DateFormatHelp() {
    // The example addresses are plain ASCII, so reading them as Latin-1 changes nothing.
    const QStringList lines = {
        QStringLiteral("{ yyyymmdd } のように { } で囲まれた内容は日付に変換される。"),
        QString(),
        QStringLiteral("　　ここで y , m , d は、それぞれ　年,月,日 を表す"),
        QStringLiteral("　　{ yyyymd }  　　→ 2011510"),
        QStringLiteral("　　{ yyyymmdd }　→ 20110510 左詰めに 0 が付加された桁数"),
        QString(),
        QString(),
        QStringLiteral("例"),
        QString(),
        QStringLiteral("　") + QLatin1String(kHelpExampleFormat) + QStringLiteral("　→"),
        QString(),
        QStringLiteral("　") + QLatin1String(kHelpExampleExpanded) +
            QStringLiteral("　のように変換"),
    };
    // The join puts a line feed between entries, which turns each empty string above into a blank
    // line.
    return {lines.join(u'\n'), QStringLiteral("書式設定例")};
}

void ShowDateFormatHelp() {
    const DateFormatHelpText help = DateFormatHelp();
    messagePort().show(help.text, help.title, MessageButtons::Ok, MessageIcon::None);
}

} // namespace quarrix
