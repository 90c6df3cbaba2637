#include "crawl/file_list_row.h"

#include "core/numeric_value.h"

#include <cmath>

namespace quarrix {
namespace {

const QChar kTab = u'\t';

QString groupedThousands(qint64 value) {
    QString digits = QString::number(value < 0 ? -value : value);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return value < 0 ? u'-' + digits : digits;
}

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
    const auto kilobytes = static_cast<qint64>(std::ceil(NumericValue(contentLength) / 1000.0));
    return groupedThousands(kilobytes).rightJustified(6, u' ');
}

} // namespace quarrix
