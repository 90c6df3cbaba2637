#include "crawl/file_list_row.h"

#include "core/date_picture.h"
#include "core/numeric_value.h"

#include <cmath>

namespace quarrix {
namespace {

const QChar kTab = u'\t';

} // namespace

QStringList SplitFileListRow(const QString& row) {
    QStringList fields = row.split(kTab);
    fields.resize(kFileRowFieldCount);
    return fields;
}

QString FileListRowField(const QString& row, int position) {
    const QStringList fields = row.split(kTab);
    return position >= 0 && position < fields.size() ? fields[position] : QString();
}

QString CrawlFileRow(const QString& modified, const QString& size, const QString& link,
                     const QString& base, const QString& page, const QString& absolute) {
    return QStringList{QString(), modified, size, link, base, page, absolute}.join(kTab);
}

QString ChildPageRow(const QString& link, const QString& base, const QString& page,
                     const QString& absolute) {
    return QStringList{QString(), QString(), kChildPageSize, link, base, page, absolute}.join(kTab);
}

QString AddressOnlyRow(const QString& address) {
    return QStringList{QString(), QString(), QString(), address, QString(), address}.join(kTab);
}

QString SizeFieldText(const QString& contentLength) {
    if (contentLength.isEmpty())
        return kNoFileSize;
    // Kept as a double: the length is the server's text, and may not fit any integer type.
    const double kilobytes = std::ceil(NumericValue(contentLength) / 1000.0);
    return FormatText(FormatNumber(kilobytes, QStringLiteral("#,##0")), QStringLiteral("@@@@@@"));
}

} // namespace quarrix
