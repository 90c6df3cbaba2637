#pragma once
// One row of the file list: TAB-separated fields at positions 0 to 6, no escaping.
#include <QString>
#include <QStringList>

namespace quarrix {

enum FileRowField : int {
    FileRowMark = 0,     // outcome mark of a download
    FileRowModified = 1, // "yyyy/mm/dd hh:nn:ss" or "-"
    FileRowSize = 2,     // thousands of bytes, right-aligned in six characters
    FileRowLink = 3,     // the link as written on the page
    FileRowBase = 4,     // base directory of the page the link was found on
    FileRowPage = 5,     // address of that page
    FileRowAbsolute = 6, // absolute address
};
inline constexpr int kFileRowFieldCount = 7;

// The size column of a file whose size was not asked for or not given, and of a child page.
inline const QString kNoFileSize = QStringLiteral("     -");
inline const QString kChildPageSize = QStringLiteral("    -");

// The seven fields of a row; missing ones are empty, fields after the seventh are dropped.
QStringList SplitFileListRow(const QString& row);
// One field of a row, "" when the row has fewer.
QString FileListRowField(const QString& row, int position);

// A file found by the crawl.
QString CrawlFileRow(const QString& modified, const QString& size, const QString& link,
                     const QString& base, const QString& page, const QString& absolute);
// A child page listed to check the sub-URL pattern.
QString ChildPageRow(const QString& link, const QString& base, const QString& page,
                     const QString& absolute);
// A date-format address, or the root itself: six fields, the address in fields 3 and 5.
QString AddressOnlyRow(const QString& address);

// The size column from a Content-Length text: kilobytes rounded up, "#,##0", right-aligned in six
// characters (longer texts are not cut); kNoFileSize when the text is empty.
QString SizeFieldText(const QString& contentLength);

} // namespace quarrix
