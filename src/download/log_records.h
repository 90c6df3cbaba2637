#pragma once
// The texts one per-site download puts into the run log.
#include <QString>

namespace quarrix {

// The start of a site text: "< description >" and an empty line.
QString SiteTextHeader(const QString& description);

// The outcome line of a code as the record starts it and the status line shows an error: "  o
// Complete", "  x Error - fatal"... `cancelRequested` chooses the cancel wording of -3.
QString OutcomeLine(int code, bool cancelRequested);

// The whole record of one file for its outcome code, including the line breaks that separate it
// from the next record (none after the records that end a site: 1 cancel, -4 folder failure).
// `cancelRequested` chooses the cancel wording of -3; `saveFolder` is shown by -4 and -5.
// Code 61 (disk full) has no record: the site text becomes DiskFullText instead.
QString LogRecord(int code, const QString& url, const QString& saveFolder, bool cancelRequested);
// The same record put at the end of `text`, which a site's records grow one after another.
void AppendLogRecord(QString& text, int code, const QString& url, const QString& saveFolder,
                     bool cancelRequested);

// The site text that replaces everything when the disk is full:
// "空き容量不足です。", an empty line, "Free Space = 1,234 kbyte".
QString DiskFullText(qint64 freeBytes);

} // namespace quarrix
