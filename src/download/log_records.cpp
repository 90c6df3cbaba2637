#include "download/log_records.h"

#include "core/address_password.h"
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

QString OutcomeLine(int code, bool cancelRequested) {
    switch (code) {
    case 0:
        return QStringLiteral("  o Complete");
    case 1:
        return QStringLiteral("  - Cancel");
    case 2:
        return QStringLiteral("  - Skip - already existed");
    case 3:
        return QStringLiteral("  ? Skip - None");
    case 4:
        return QStringLiteral("  - Skip ");
    case 5:
        return QStringLiteral("  - Skip - not modified");
    case 6:
        return QStringLiteral("  - Skip - downloaded before");
    case -1:
        return QStringLiteral("  x Error - fatal");
    case -2:
        return QStringLiteral("  x Error - failure download ");
    case -3:
        return cancelRequested ? QStringLiteral("  x Cancel - imperfect ")
                               : QStringLiteral("  x Error - imperfect ");
    case -4:
        return QStringLiteral("  x Error - failure to create folder ");
    case -5:
        return QStringLiteral("  x Error - VLC not installed ");
    case -6:
        return QStringLiteral("  x Error - outside the save folder ");
    case -7:
        return QStringLiteral("  x Error - web page instead of file ");
    case 61:
        return QStringLiteral("  x out of disk space ");
    default:
        return QStringLiteral("  x Error ");
    }
}

QString LogRecord(int code, const QString& address, const QString& saveFolder,
                  bool cancelRequested) {
    const QString url = TextWithoutPasswords(address);
    const QString outcome = OutcomeLine(code, cancelRequested);
    switch (code) {
    case 0:
    case 2:
    case 3:
    case 5:
    case 6:
        return plainRecord(outcome, url);
    case 4:
        return plainRecord(outcome, url) + kCrLf;
    case -5:
        return outcome + QString::number(code) + kIndent + url + kCrLf + kFolderIndent +
               saveFolder + kCrLf + kCrLf;
    case -4:
        return outcome + QString::number(code) + kIndent + url + kCrLf + kFolderIndent + saveFolder;
    case 1:
        return outcome + kIndent + url;
    case 61:
        return {};
    default:
        return codedRecord(outcome, code, url);
    }
}

QString DiskFullText(qint64 freeBytes) {
    return QStringLiteral("空き容量不足です。") + kCrLf + kCrLf + QStringLiteral("Free Space = ") +
           FormatNumber(double(freeBytes) / 1024.0, QStringLiteral("#,##0")) +
           QStringLiteral(" kbyte");
}

} // namespace quarrix
