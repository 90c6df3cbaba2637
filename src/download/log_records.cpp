#include "download/log_records.h"

#include "core/address_password.h"
#include "core/date_picture.h"

#include <QStringBuilder>

namespace quarrix {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kIndent = QStringLiteral("    ");
// Lines up the save folder under the URL of the records that show it.
const QString kFolderIndent = QString(38, u' ');

void appendPlain(QString& text, const QString& outcome, const QString& url) {
    text += outcome % kCrLf % kIndent % url % kCrLf % kCrLf;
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

void AppendLogRecord(QString& text, int code, const QString& address, const QString& saveFolder,
                     bool cancelRequested) {
    const QString url = TextWithoutPasswords(address);
    const QString outcome = OutcomeLine(code, cancelRequested);
    switch (code) {
    case 0:
    case 2:
    case 3:
    case 5:
    case 6:
        appendPlain(text, outcome, url);
        return;
    case 4:
        appendPlain(text, outcome, url);
        text += kCrLf;
        return;
    case -5:
        text += outcome % QString::number(code) % kIndent % url % kCrLf % kFolderIndent %
                saveFolder % kCrLf % kCrLf;
        return;
    case -4:
        text +=
            outcome % QString::number(code) % kIndent % url % kCrLf % kFolderIndent % saveFolder;
        return;
    case 1:
        text += outcome % kIndent % url;
        return;
    case 61:
        return;
    default:
        appendPlain(text, outcome + QString::number(code), url);
        return;
    }
}

QString LogRecord(int code, const QString& address, const QString& saveFolder,
                  bool cancelRequested) {
    QString text;
    AppendLogRecord(text, code, address, saveFolder, cancelRequested);
    return text;
}

QString DiskFullText(qint64 freeBytes) {
    // Dividing as double keeps the fraction for the picture to format; 1263616 bytes are 1234
    // units of 1024 and show as "1,234".
    return QStringLiteral("空き容量不足です。") + kCrLf + kCrLf + QStringLiteral("Free Space = ") +
           FormatNumber(double(freeBytes) / 1024.0, QStringLiteral("#,##0")) +
           QStringLiteral(" kbyte");
}

} // namespace quarrix
