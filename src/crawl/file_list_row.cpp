/*
 * Makes the kinds of file-list row and converts rows to and from TAB-joined text. textFields tells
 * how many fields that text has, apart from the fields stored, so short rows keep their form. One
 * more than kFileRowFieldCount stands for a closing TAB after the last field.
 */
#include "crawl/file_list_row.h"

#include "core/date_picture.h"
#include "core/numeric_value.h"

#include <QList>

#include <algorithm>
#include <cmath>

namespace quarrix {
namespace {

const QChar kTab = u'\t';

} // namespace

QString FileListRow::text() const {
    const int shown = std::min(textFields, kFileRowFieldCount);
    // Counts the TABs, one fewer than the fields, so the reserved length is exact; a note row has
    // one field and no TAB.
    qsizetype length = textFields - 1;
    for (int i = 0; i < shown; ++i)
        length += fields[size_t(i)].size();
    QString text;
    text.reserve(length);
    for (int i = 0; i < shown; ++i) {
        if (i > 0)
            text += kTab;
        text += fields[size_t(i)];
    }
    if (textFields > kFileRowFieldCount)
        text += kTab;
    return text;
}

FileListRow FileListRow::FromText(const QString& text) {
    FileListRow row;
    const QStringList parts = text.split(kTab);
    // Parts beyond the last field are not stored; however many there are, they survive only as one
    // closing TAB. Empty text still splits into one empty part, giving textFields 1.
    row.textFields = int(std::min<qsizetype>(parts.size(), kFileRowFieldCount + 1));
    for (int i = 0; i < kFileRowFieldCount && i < parts.size(); ++i)
        row.fields[size_t(i)] = parts[i];
    return row;
}

FileListRow CrawlFileRow(const QString& modified, const QString& size, const QString& link,
                         const QString& base, const QString& page, const QString& absolute) {
    return FileListRow{{QString(), modified, size, link, base, page, absolute}};
}

FileListRow ChildPageRow(const QString& link, const QString& base, const QString& page,
                         const QString& absolute) {
    // A fixed mark takes the place of the size, and the date stays empty.
    return FileListRow{{QString(), QString(), kChildPageSize, link, base, page, absolute}};
}

FileListRow AddressOnlyRow(const QString& address) {
    // The text stops one field short of a full row.
    return FileListRow{{QString(), QString(), QString(), address, QString(), address, QString()},
                       kFileRowFieldCount - 1};
}

FileListRow NoteRow(const QString& text) {
    return FileListRow{{text}, 1};
}

QStringList FileListRowTexts(const QList<FileListRow>& rows) {
    QStringList texts;
    texts.reserve(rows.size());
    for (const FileListRow& row : rows)
        texts.append(row.text());
    return texts;
}

// Counts in units of 1000 bytes and rounds up, so "1500" becomes 2 and "1234567" becomes 1,235,
// while "0" stays 0. A missing length gives kNoFileSize, which keeps it apart from a size of zero.
QString SizeFieldText(const QString& contentLength) {
    if (contentLength.isEmpty())
        return kNoFileSize;
    // Kept as a double: the length is the server's text, and may not fit any integer type.
    const double kilobytes = std::ceil(NumericValue(contentLength) / 1000.0);
    return FormatText(FormatNumber(kilobytes, QStringLiteral("#,##0")), QStringLiteral("@@@@@@"));
}

} // namespace quarrix
