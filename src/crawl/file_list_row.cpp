/*
 * Packs a file list row into two parts: the base and page texts, held in a reference-counted
 * object that consecutive rows share, and one byte block for the other five fields. Constructors,
 * FromText and the long path of set gather seven strings and pass them to setFields, which writes
 * the block; operator[] walks it to decode one field, and text and operator== read through
 * operator[]. The block has no index, so the writer and the readers must agree on the order in
 * kOwnFields. The functions at the end build particular kinds of row and the text of the size
 * column.
 */
#include "crawl/file_list_row.h"

#include "core/date_picture.h"
#include "core/numeric_value.h"

#include <QList>
#include <QSharedData>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quarrix {

// Filled once by sharedPageTexts and not altered after that, since many rows may point to the same
// object.
struct FileRowPageTexts : QSharedData {
    QString base;
    QString page;
};

namespace {

const QChar kTab = u'\t';

// The fields a row keeps itself, in the order they are kept.
constexpr int kOwnFields[] = {FileRowMark, FileRowModified, FileRowSize, FileRowLink,
                              FileRowAbsolute};
constexpr int kOwnFieldCount = int(std::size(kOwnFields));
// The first byte's flag: the absolute address is the base followed by what is kept.
constexpr char kAbsoluteAfterBase = 1;

// Writes seven bits a byte, lowest first, with the high bit set on all but the last. Values below
// 128 take one byte; 300 becomes 0xAC 0x02.
void appendLength(QByteArray& bytes, quint32 value) {
    while (value >= 0x80) {
        bytes.append(char(0x80 | (value & 0x7f)));
        value >>= 7;
    }
    bytes.append(char(value));
}

// Undoes appendLength and leaves `at` on the byte after the number: 0xAC 0x02 gives 44 + (2 << 7)
// = 300. It has no end to check against, so `at` must stand at the start of a number that
// appendLength wrote.
quint32 readLength(const char*& at) {
    quint32 value = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = quint8(*at++);
        value |= quint32(byte & 0x7f) << shift;
        if (byte < 0x80)
            return value;
    }
}

// Each field: its length times two, plus one when it is kept two bytes a character; then the
// characters.
void appendField(QByteArray& bytes, QStringView text) {
    const bool narrow =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
    // "abc" gives header 6 and three bytes; five characters with one above 0xFF give header 11 and
    // ten bytes. An empty text counts as narrow and takes the single byte 0, so it still holds its
    // place in the order.
    appendLength(bytes, quint32(text.size()) * 2 + (narrow ? 0 : 1));
    if (narrow) {
        const qsizetype start = bytes.size();
        bytes.resize(start + text.size());
        std::transform(text.begin(), text.end(), bytes.data() + start,
                       [](QChar c) { return char(c.unicode()); });
    } else {
        bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }
}

QString readField(const char*& at) {
    const quint32 header = readLength(at);
    const qsizetype length = qsizetype(header / 2);
    QString text;
    if (header & 1) {
        text.resize(length);
        // Copied as bytes because the characters may start at an odd address, where reading them
        // as 16-bit units would not be allowed.
        std::memcpy(text.data(), at, size_t(length) * 2);
        at += length * 2;
    } else {
        text = QString::fromLatin1(at, length);
        at += length;
    }
    return text;
}

// Must advance exactly as far as readField does for the same header, or the fields after it are
// read from the wrong place.
void skipField(const char*& at) {
    const quint32 header = readLength(at);
    at += qsizetype(header / 2) * ((header & 1) ? 2 : 1);
}

// A row's block: the length of what follows, then the flags and the fields.
std::unique_ptr<char[]> blockOf(const QByteArray& bytes) {
    // The length comes first because a bare char array does not know its size; copyOf and set
    // depend on it to find the end.
    QByteArray length;
    appendLength(length, quint32(bytes.size()));
    auto block = std::make_unique_for_overwrite<char[]>(size_t(length.size() + bytes.size()));
    std::memcpy(block.get(), length.constData(), size_t(length.size()));
    std::memcpy(block.get() + length.size(), bytes.constData(), size_t(bytes.size()));
    return block;
}

std::unique_ptr<char[]> copyOf(const char* block) {
    if (!block)
        return {};
    const char* at = block;
    const quint32 length = readLength(at);
    // `at` now stands past the length, so the size is the length's own bytes plus what it counts:
    // 200 bytes of fields after a two-byte length make 202.
    const size_t size = size_t(at - block) + length;
    auto copy = std::make_unique_for_overwrite<char[]>(size);
    std::memcpy(copy.get(), block, size);
    return copy;
}

// Rows are made page by page: the one before most likely found its link on the same page.
QExplicitlySharedDataPointer<FileRowPageTexts> sharedPageTexts(const QString& base,
                                                               const QString& page) {
    if (base.isEmpty() && page.isEmpty())
        return {};
    // One per thread, so no lock is needed. Replacing it only drops this reference; rows of the
    // previous page keep their object alive through their own.
    thread_local QExplicitlySharedDataPointer<FileRowPageTexts> last;
    if (!last || last->base != base || last->page != page) {
        last = new FileRowPageTexts;
        last->base = base;
        last->page = page;
    }
    return last;
}

} // namespace

FileListRow::FileListRow() = default;
FileListRow::FileListRow(const FileListRow& other)
    : textFields(other.textFields), page_(other.page_), own_(copyOf(other.own_.get())) {}
// A row moved from keeps its textFields number, but its page texts and block are gone, so its
// fields read as empty.
FileListRow::FileListRow(FileListRow&&) noexcept = default;
FileListRow& FileListRow::operator=(const FileListRow& other) {
    if (this != &other) {
        textFields = other.textFields;
        page_ = other.page_;
        own_ = copyOf(other.own_.get());
    }
    return *this;
}
FileListRow& FileListRow::operator=(FileListRow&&) noexcept = default;
FileListRow::~FileListRow() = default;

FileListRow::FileListRow(std::initializer_list<QString> fields, int textFields)
    : textFields(textFields) {
    QString all[kFileRowFieldCount];
    // Values beyond the seventh are ignored, and positions without a value stay empty.
    std::copy_n(fields.begin(), std::min<size_t>(fields.size(), kFileRowFieldCount), all);
    setFields(all);
}

// Replaces the contents of all seven fields but leaves textFields alone. The strings must be
// copies, not views into this row's block, which is released before the new one is written.
void FileListRow::setFields(const QString (&fields)[kFileRowFieldCount]) {
    page_ = sharedPageTexts(fields[FileRowBase], fields[FileRowPage]);
    const QString& base = fields[FileRowBase];
    const QString& absolute = fields[FileRowAbsolute];
    const bool afterBase = !base.isEmpty() && absolute.startsWith(base);
    own_.reset();
    const bool anyOwn = std::any_of(std::begin(kOwnFields), std::end(kOwnFields),
                                    [&](int position) { return !fields[position].isEmpty(); });
    // No block at all means the five fields are empty, so rows without them need no allocation.
    if (!anyOwn)
        return;
    // Made anew for every row of a long page: the room stays for the next one.
    thread_local QByteArray bytes;
    // Unlike clear(), resize(0) keeps the allocated room.
    bytes.resize(0);
    bytes.append(afterBase ? kAbsoluteAfterBase : char(0));
    for (int position : kOwnFields) {
        QStringView text = fields[position];
        if (position == FileRowAbsolute && afterBase)
            text = text.sliced(base.size());
        appendField(bytes, text);
    }
    own_ = blockOf(bytes);
}

// Decodes on each call by stepping over the fields before the wanted one, so the result is a new
// string, not a reference into the row. A position outside 0 to 6 gives an empty text.
QString FileListRow::operator[](int position) const {
    if (position == FileRowBase)
        return page_ ? page_->base : QString();
    if (position == FileRowPage)
        return page_ ? page_->page : QString();
    if (!own_ || position < 0 || position >= kFileRowFieldCount)
        return QString();
    const char* at = own_.get();
    // Called only to step past the length; the flags byte follows it.
    readLength(at);
    const bool afterBase = (*at++ & kAbsoluteAfterBase) != 0;
    for (int own = 0; own < kOwnFieldCount; ++own) {
        if (kOwnFields[own] != position) {
            skipField(at);
            continue;
        }
        QString text = readField(at);
        if (position == FileRowAbsolute && afterBase)
            text.prepend(page_->base);
        return text;
    }
    return QString();
}

void FileListRow::set(int position, const QString& text) {
    // Every finished file gets its mark: the other fields' bytes are kept as they are, not read
    // and written again. The address's field depends on the base, so it takes the long way.
    const int own = int(std::find(std::begin(kOwnFields), std::end(kOwnFields), position) -
                        std::begin(kOwnFields));
    // The short way needs an existing block to splice into. An empty text goes the long way, so
    // that setFields can drop the block when nothing is left in it. Base and page are not in
    // kOwnFields, so they go the long way too.
    if (own_ && own < kOwnFieldCount && position != FileRowAbsolute && !text.isEmpty()) {
        const char* at = own_.get();
        const quint32 length = readLength(at);
        // The body starts at the flags, which are copied unchanged: the base stays the same, so
        // the flag for the absolute address still holds.
        const char* const body = at;
        ++at; // the flags
        for (int i = 0; i < own; ++i)
            skipField(at);
        const char* const fieldStart = at;
        skipField(at);
        thread_local QByteArray bytes;
        bytes.resize(0);
        bytes.append(body, fieldStart - body);
        appendField(bytes, text);
        bytes.append(at, body + length - at);
        // `body`, `fieldStart` and `at` point into the old block, which lives until this
        // assignment; by then all its bytes have been copied.
        own_ = blockOf(bytes);
        return;
    }
    // All fields are decoded before setFields replaces the block and page texts. A new base thus
    // gets the full absolute address to split again.
    QString fields[kFileRowFieldCount];
    for (int i = 0; i < kFileRowFieldCount; ++i)
        fields[i] = i == position ? text : (*this)[i];
    setFields(fields);
}

QString FileListRow::text() const {
    const int shown = std::min(textFields, kFileRowFieldCount);
    QString text;
    for (int i = 0; i < shown; ++i) {
        if (i > 0)
            text += kTab;
        text += (*this)[i];
    }
    // A count of 8 means seven fields and a closing TAB, with nothing after it.
    if (textFields > kFileRowFieldCount)
        text += kTab;
    return text;
}

FileListRow FileListRow::FromText(const QString& text) {
    FileListRow row;
    const QStringList parts = text.split(kTab);
    // Counts the parts, so that text() gives back the same number of fields: an empty text is one
    // part, and eight or more all count as 8.
    row.textFields = int(std::min<qsizetype>(parts.size(), kFileRowFieldCount + 1));
    QString fields[kFileRowFieldCount];
    for (int i = 0; i < kFileRowFieldCount && i < parts.size(); ++i)
        fields[i] = parts[i];
    row.setFields(fields);
    return row;
}

// Compares decoded texts, because equal rows may hold separate page objects.
bool operator==(const FileListRow& a, const FileListRow& b) {
    if (a.textFields != b.textFields)
        return false;
    for (int i = 0; i < kFileRowFieldCount; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

FileListRow CrawlFileRow(const QString& modified, const QString& size, const QString& link,
                         const QString& base, const QString& page, const QString& absolute) {
    return FileListRow{{QString(), modified, size, link, base, page, absolute}};
}
FileListRow ChildPageRow(const QString& link, const QString& base, const QString& page,
                         const QString& absolute) {
    return FileListRow{{QString(), QString(), kChildPageSize, link, base, page, absolute}};
}

FileListRow AddressOnlyRow(const QString& address) {
    // The base is left empty and the count is six, so the text ends with the address and has no
    // TAB for the empty absolute field.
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

// Thousands, not 1024s: "1234567" gives 1234.567, rounded up to 1235 and shown as " 1,235". Even
// one byte counts as 1.
QString SizeFieldText(const QString& contentLength) {
    if (contentLength.isEmpty())
        return kNoFileSize;
    // Kept as a double: the length is the server's text, and may not fit any integer type.
    const double kilobytes = std::ceil(NumericValue(contentLength) / 1000.0);
    return FormatText(FormatNumber(kilobytes, QStringLiteral("#,##0")), QStringLiteral("@@@@@@"));
}

} // namespace quarrix
