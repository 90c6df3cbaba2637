#include "download/log_records.h"

#include "core/date_picture.h"

namespace quarrix {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kIndent = QStringLiteral("    ");
// Lines up the save folder under the URL of the records that show it.
const QString kFolderIndent = QString(38, u' ');

QString plainRecord(const QString& outcome, const QString& url) {
    return outcome + kCrLf + kIndent + url + kCrLf + kCrLf;
}

QString codedRecord(const QString& outcome, int code, const QString& url) {
    return plainRecord(outcome + QString::number(code), url);
}

} // namespace

QString SiteTextHeader(const QString& description) {
    return QStringLiteral("< ") + description + QStringLiteral(" >") + kCrLf + kCrLf;
}

QString LogRecord(int code, const QString& url, const QString& saveFolder, bool cancelRequested) {
    switch (code) {
    case 0:
        return plainRecord(QStringLiteral("  o Complete"), url);
    case 2:
        return plainRecord(QStringLiteral("  - Skip - already existed"), url);
    case 3:
        return plainRecord(QStringLiteral("  ? Skip - None"), url);
    case 4:
        return plainRecord(QStringLiteral("  - Skip "), url) + kCrLf;
    case -1:
        return codedRecord(QStringLiteral("  x Error - fatal"), code, url);
    case -2:
        return codedRecord(QStringLiteral("  x Error - failure download "), code, url);
    case -3:
        return codedRecord(cancelRequested ? QStringLiteral("  x Cancel - imperfect ")
                                           : QStringLiteral("  x Error - imperfect "),
                           code, url);
    case -5:
        return QStringLiteral("  x Error - VLC not installed ") + QString::number(code) + kIndent +
               url + kCrLf + kFolderIndent + saveFolder + kCrLf + kCrLf;
    case -4:
        return QStringLiteral("  x Error - failure to create folder ") + QString::number(code) +
               kIndent + url + kCrLf + kFolderIndent + saveFolder;
    case 1:
        return QStringLiteral("  - Cancel") + kIndent + url;
    case 61:
        return {};
    default:
        return codedRecord(QStringLiteral("  x Error "), code, url);
    }
}

QString DiskFullText(qint64 freeBytes) {
    return QStringLiteral("空き容量不足です。") + kCrLf + kCrLf + QStringLiteral("Free Space = ") +
           FormatNumber(double(freeBytes) / 1024.0, QStringLiteral("#,##0")) +
           QStringLiteral(" kbyte");
}

} // namespace quarrix
