#pragma once
// One row of the file list: fields at positions 0 to 6. Its text, TAB-separated without escaping,
// is made only where a person sees it whole (copy, find).
#include <QExplicitlySharedDataPointer>
#include <QString>
#include <QStringList>

#include <memory>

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

// The base and page fields, which every row found on one page has in common.
struct FileRowPageTexts;

// A page of a million links makes a million rows, so a row keeps its fields compact: the base and
// the page once for all rows of a page, the others one byte a character where they allow it (a
// link nearly always does), and the absolute address without the base it starts with.
class FileListRow {
public:
    FileListRow();
    // The fields from position 0 on; the ones not given are empty.
    FileListRow(std::initializer_list<QString> fields, int textFields = kFileRowFieldCount);
    FileListRow(const FileListRow&);
    FileListRow(FileListRow&&) noexcept;
    FileListRow& operator=(const FileListRow&);
    FileListRow& operator=(FileListRow&&) noexcept;
    ~FileListRow();

    // How many fields the row's text has: 7 for a listed file or page, 6 for an address alone, 5
    // for a failed download, 1 for a note; 8 for a marked row, whose text ends with a TAB.
    int textFields = kFileRowFieldCount;

    QString operator[](int position) const;
    void set(int position, const QString& text);

    QString text() const;
    // The row a text gives; fields after the seventh are dropped.
    static FileListRow FromText(const QString& text);

    friend bool operator==(const FileListRow& a, const FileListRow& b);

private:
    void setFields(const QString (&fields)[kFileRowFieldCount]);

    QExplicitlySharedDataPointer<FileRowPageTexts> page_;
    // The mark, date, size, link and the absolute address's rest, one after the other, after the
    // length of it all: one block of the row's own, without a header or a share count (a row is
    // seldom copied).
    std::unique_ptr<char[]> own_;
};

} // namespace quarrix

// Its fields move with their bytes, so a growing list of 200,000 rows is reallocated, not copied
// row by row into fresh memory while the window waits.
Q_DECLARE_TYPEINFO(quarrix::FileListRow, Q_RELOCATABLE_TYPE);

namespace quarrix {

// A file found by the crawl.
FileListRow CrawlFileRow(const QString& modified, const QString& size, const QString& link,
                         const QString& base, const QString& page, const QString& absolute);
// A child page listed to check the sub-URL pattern.
FileListRow ChildPageRow(const QString& link, const QString& base, const QString& page,
                         const QString& absolute);
// A date-format address, or the root itself: six fields, the address in fields 3 and 5.
FileListRow AddressOnlyRow(const QString& address);
// A line of text in place of the rows, such as the note shown while the list is made.
FileListRow NoteRow(const QString& text);

// The texts of rows, as a person would copy them.
QStringList FileListRowTexts(const QList<FileListRow>& rows);

// The size column from a Content-Length text: kilobytes rounded up, "#,##0", right-aligned in six
// characters (longer texts are not cut); kNoFileSize when the text is empty.
QString SizeFieldText(const QString& contentLength);

} // namespace quarrix
