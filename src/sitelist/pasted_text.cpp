/*
 * Sorts a pasted text into a row, a list of web addresses or neither. Blank lines are dropped
 * first; a single remaining line holding a TAB is a row, and otherwise the lines have to pass the
 * strict address check.
 */
#include "sitelist/pasted_text.h"

#include <QUrl>
#include <algorithm>

namespace quarrix {
namespace {

bool isWebAddress(const QString& line) {
    if (!line.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) &&
        !line.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        return false;
    const QUrl url(line, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           !std::any_of(line.begin(), line.end(), [](QChar c) { return c.isSpace(); });
}

} // namespace

PastedText ReadPastedText(const QString& text) {
    QStringList lines;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Only the test trims. The line itself keeps its outer TABs, since these mark empty fields
        // of a row.
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    PastedText pasted;
    if (lines.size() == 1 && lines[0].contains(u'\t')) {
        pasted.kind = PastedText::Kind::Row;
        pasted.row = lines[0];
        return pasted;
    }
    for (const QString& line : lines) {
        const QString address = line.trimmed();
        // One line that is no address rejects the whole text, so the list is never partly filled.
        if (!isWebAddress(address))
            return PastedText{};
        pasted.addresses.append(address);
    }
    if (!pasted.addresses.isEmpty())
        pasted.kind = PastedText::Kind::Addresses;
    return pasted;
}

} // namespace quarrix
