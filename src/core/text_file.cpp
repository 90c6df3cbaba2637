#include "core/text_file.h"

#include "core/atomic_file.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarrix {
namespace {

// ICU's name for the Windows form of Shift_JIS, with the NEC and IBM extensions mapped as Windows
// maps them (～ is 81 60, ① is 87 40).
constexpr const char* kCodePage932 = "CP932";
const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);

// Characters that Windows writes as the bytes of a full-width twin: text typed or pasted on Linux
// holds the look-alike (a wave dash 〜 where Windows has ～). Reading gives the look-alike, so a
// file this program saved loads to the text it saved; a twin is written with the same bytes and
// so reads back as its look-alike.
struct LookAlike {
    char16_t lookAlike;
    char16_t twin;
};
constexpr LookAlike kLookAlikes[] = {
    {0x301C, 0xFF5E}, // 〜 ～  81 60
    {0x2016, 0x2225}, // ‖ ∥  81 61
    {0x2212, 0xFF0D}, // − －  81 7C
    {0x00A2, 0xFFE0}, // ¢ ￠  81 91
    {0x00A3, 0xFFE1}, // £ ￡  81 92
    {0x00AC, 0xFFE2}, // ¬ ￢  81 CA
    {0x2014, 0x2015}, // — ―  81 5C
};

// Replaces each `from` character by its `to`; the text is copied only when one occurs.
template <typename From, typename To> void swapLookAlikes(QString& text, From from, To to) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0xA2)
            continue;
        for (const LookAlike& pair : kLookAlikes) {
            if (c == pair.*from) {
                text[i] = QChar(pair.*to);
                break;
            }
        }
    }
}

bool hasUtf8Bom(const QByteArray& bytes) {
    return bytes.startsWith(kUtf8Bom);
}

// Characters encoded between two calls of a caller's slice break: a few milliseconds' work.
constexpr qsizetype kEncodeSlice = 1 << 16;

// The code page 932 bytes of the text, or nothing when a character would be lost. Code page 932
// keeps no state between characters, so the text is encoded a slice at a time.
std::optional<QByteArray> encodeCodePage932(const QString& text, const SliceBreak& betweenSlices) {
    QStringEncoder encoder(kCodePage932, QStringEncoder::Flag::Stateless);
    QByteArray bytes;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype length = std::min(kEncodeSlice, text.size() - start);
        // A surrogate pair stays in one slice.
        if (start + length < text.size() && text.at(start + length - 1).isHighSurrogate())
            --length;
        QString twins = text.mid(start, length);
        swapLookAlikes(twins, &LookAlike::lookAlike, &LookAlike::twin);
        const QByteArray piece = encoder.encode(twins);
        if (encoder.hasError())
            return std::nullopt;
        // Other characters map one way only (a best fit on the way out); they would come back
        // changed.
        if (QStringDecoder(kCodePage932, QStringDecoder::Flag::Stateless).decode(piece) != twins)
            return std::nullopt;
        bytes += piece;
        start += length;
        if (betweenSlices && start < text.size())
            betweenSlices();
    }
    return bytes;
}

QString decodeCodePage932(const QByteArray& bytes) {
    QString text = QStringDecoder(kCodePage932).decode(bytes);
    swapLookAlikes(text, &LookAlike::twin, &LookAlike::lookAlike);
    return text;
}

std::optional<QByteArray> readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace

QString DecodeFileText(const QByteArray& bytes) {
    if (hasUtf8Bom(bytes))
        return QString::fromUtf8(bytes.mid(kUtf8Bom.size()));
    return decodeCodePage932(bytes);
}

std::optional<QByteArray> EncodeCodePage932(const QString& text) {
    return encodeCodePage932(text, {});
}

QByteArray EncodeFileText(const QString& text, const SliceBreak& betweenSlices) {
    if (auto bytes = encodeCodePage932(text, betweenSlices))
        return *bytes;
    return kUtf8Bom + text.toUtf8();
}

void ForEachLine(QStringView text, const std::function<void(QStringView)>& line) {
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        line(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        line(text.sliced(start));
}

QStringList SplitLines(const QString& text) {
    QStringList lines;
    ForEachLine(text, [&lines](QStringView one) { lines.append(one.toString()); });
    return lines;
}

std::optional<QStringList> ReadTextLines(const QString& path) {
    auto text = ReadWholeText(path);
    if (!text)
        return std::nullopt;
    return SplitLines(*text);
}

std::optional<QString> ReadWholeText(const QString& path) {
    auto bytes = readBytes(path);
    if (!bytes)
        return std::nullopt;
    return DecodeFileText(*bytes);
}

bool WriteTextLines(const QString& path, const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return WriteWholeText(path, text);
}

namespace {

// Writes what was encoded, after a last break: the encoding and the writing each take their
// milliseconds for a text of megabytes.
bool writeEncoded(const QString& path, const QByteArray& bytes, const SliceBreak& betweenSlices) {
    if (betweenSlices)
        betweenSlices();
    return WriteFileAtomically(path, bytes);
}

} // namespace

bool WriteWholeText(const QString& path, const QString& text, const SliceBreak& betweenSlices) {
    return writeEncoded(path, EncodeFileText(text, betweenSlices), betweenSlices);
}

namespace {

// Writes all of the bytes at the end of the open file and flushes them to the disk; on failure
// the file is cut back to `size`, so it never keeps part of them.
bool appendBytes(int fd, qint64 size, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        data += written;
        left -= written;
    }
    if (left == 0 && ::fsync(fd) == 0)
        return true;
    const int error = errno;
    if (::ftruncate(fd, static_cast<off_t>(size)) == 0)
        ::fsync(fd);
    errno = error;
    return false;
}

} // namespace

bool AppendText(const QString& path, const QString& text, const SliceBreak& betweenSlices) {
    // Only the new bytes are written: an append needs room for them alone, however long the file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            return false;
        return writeEncoded(path, EncodeFileText(text, betweenSlices), betweenSlices);
    }
    struct stat entry {};
    char head[3] = {};
    bool ok = ::fstat(fd, &entry) == 0 && S_ISREG(entry.st_mode);
    const qint64 size = ok ? qint64(entry.st_size) : 0;
    if (ok && size >= qint64(sizeof head))
        ok = ::pread(fd, head, sizeof head, 0) == qint64(sizeof head);
    if (!ok) {
        ::close(fd);
        return false;
    }
    std::optional<QByteArray> bytes;
    if (size == 0)
        bytes = EncodeFileText(text, betweenSlices);
    else if (hasUtf8Bom(QByteArray(head, sizeof head)))
        bytes = text.toUtf8();
    else
        bytes = encodeCodePage932(text, betweenSlices);
    if (!bytes) {
        // The new text does not fit code page 932: the whole file moves to UTF-8 rather than
        // lose it.
        ::close(fd);
        const std::optional<QByteArray> old = readBytes(path);
        return old && writeEncoded(path, EncodeFileText(DecodeFileText(*old) + text, betweenSlices),
                                   betweenSlices);
    }
    if (betweenSlices)
        betweenSlices();
    const bool appended = appendBytes(fd, size, *bytes);
    const int error = errno;
    ::close(fd);
    errno = error;
    return appended;
}

} // namespace quarrix
