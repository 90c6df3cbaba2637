#include "net/page_charset.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <uchardet.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace quarrix {
namespace {

// Through ICU this name decodes the Windows form of Shift_JIS (0x8160 is U+FF5E, 0x5C a backslash).
constexpr const char* kCodePage932 = "Shift_JIS";
// The meta element has to appear early in a page to count.
constexpr qsizetype kMetaScanBytes = 4096;
// Enough of a page to tell its encoding.
constexpr qsizetype kDetectionBytes = 1024 * 1024;

// Known labels mapped to the decoder that pages bearing them really need; others go as written.
QByteArray decoderName(QByteArray label) {
    label = label.trimmed().toLower();
    if (label.startsWith('"') || label.startsWith('\''))
        label = label.mid(1);
    if (label.endsWith('"') || label.endsWith('\''))
        label.chop(1);
    static const char* const kShiftJis[] = {"shift_jis", "shift-jis",  "sjis",        "x-sjis",
                                            "ms_kanji",  "csshiftjis", "windows-31j", "cp932",
                                            "ms932",     "windows-932"};
    for (const char* name : kShiftJis)
        if (label == name)
            return kCodePage932;
    // Pages labelled Latin-1 or ASCII are in practice written in windows-1252.
    if (label == "iso-8859-1" || label == "latin1" || label == "us-ascii" || label == "ascii")
        return "windows-1252";
    if (label == "x-euc-jp")
        return "EUC-JP";
    if (label.isEmpty() || !QStringDecoder(label.constData()).isValid())
        return {};
    return label;
}

bool containsCharsetWord(QByteArrayView text) {
    static constexpr char kWord[] = "charset";
    constexpr qsizetype kLength = sizeof(kWord) - 1;
    for (qsizetype i = 0; i + kLength <= text.size(); ++i) {
        qsizetype j = 0;
        while (j < kLength && (text[i + j] | 0x20) == kWord[j])
            ++j;
        if (j == kLength)
            return true;
    }
    return false;
}

QByteArray charsetParameter(const QByteArray& text) {
    // Most content types name no charset; the pattern needs the word.
    if (!containsCharsetWord(text))
        return {};
    static const QRegularExpression pattern(
        QStringLiteral(R"(charset\s*=\s*["']?\s*([A-Za-z0-9_.:\-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(text));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

QByteArray byteOrderMarkCharset(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return "UTF-8";
    if (bytes.startsWith("\xFF\xFE"))
        return "UTF-16LE";
    if (bytes.startsWith("\xFE\xFF"))
        return "UTF-16BE";
    return {};
}

QByteArray metaCharset(const QByteArray& bytes) {
    // Most pages name no charset; the pattern needs the word.
    const QByteArrayView scanned =
        QByteArrayView(bytes).first(std::min(bytes.size(), kMetaScanBytes));
    if (!containsCharsetWord(scanned))
        return {};
    static const QRegularExpression meta(QStringLiteral(R"(<meta\s[^>]*charset[^>]*>)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString head = QString::fromLatin1(bytes.left(kMetaScanBytes));
    QRegularExpressionMatchIterator it = meta.globalMatch(head);
    while (it.hasNext()) {
        const QByteArray name = decoderName(charsetParameter(it.next().captured(0).toLatin1()));
        if (!name.isEmpty())
            return name;
    }
    return {};
}

// Bytes below 0x80 without an escape or "~{": the detector takes such text for plain ASCII
// without looking further. Pages run to megabytes, so each test is one fast pass.
bool isPlainAscii(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return true;
    if (!QtPrivate::isAscii(QLatin1StringView(bytes)) || bytes.contains('\x1B'))
        return false;
    const char* const end = bytes.data() + bytes.size();
    for (const char* tilde = bytes.data();
         (tilde = static_cast<const char*>(std::memchr(tilde, '~', size_t(end - tilde))));) {
        if (++tilde < end && *tilde == '{')
            return false;
    }
    return true;
}

// Whether the decoder reads these ASCII bytes as the same characters: code page 932 swaps three
// control characters.
bool readsAsItself(QByteArrayView bytes, const QByteArray& charset) {
    if (charset.compare("UTF-8", Qt::CaseInsensitive) == 0 ||
        charset.compare("windows-1252", Qt::CaseInsensitive) == 0)
        return true;
    return charset == kCodePage932 && !bytes.contains('\x1A') && !bytes.contains('\x1C') &&
           !bytes.contains('\x7F');
}

QByteArray detectedCharset(const QByteArray& bytes) {
    const qsizetype length = std::min(bytes.size(), kDetectionBytes);
    if (isPlainAscii(QByteArrayView(bytes).first(length)))
        return {};
    std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(
        uchardet_new(), uchardet_delete);
    if (uchardet_handle_data(detector.get(), bytes.constData(), static_cast<size_t>(length)) != 0)
        return {};
    uchardet_data_end(detector.get());
    const QByteArray found = uchardet_get_charset(detector.get());
    // Plain ASCII reads the same in code page 932.
    if (found.isEmpty() || found.compare("ASCII", Qt::CaseInsensitive) == 0)
        return {};
    return decoderName(found);
}

} // namespace

QByteArray DeclaredPageCharset(const QByteArray& bytes, const QByteArray& contentType) {
    // A byte order mark is surer than any label, the server's included, as browsers agree.
    QByteArray name = byteOrderMarkCharset(bytes);
    if (name.isEmpty())
        name = decoderName(charsetParameter(contentType));
    if (name.isEmpty())
        name = metaCharset(bytes);
    return name;
}

QByteArray PageCharset(const QByteArray& bytes, const QByteArray& contentType) {
    QByteArray name = DeclaredPageCharset(bytes, contentType);
    if (name.isEmpty())
        name = detectedCharset(bytes);
    return name.isEmpty() ? QByteArray(kCodePage932) : name;
}

namespace {

// The decoder PageCharset chooses, and whether the bytes are plain ASCII, in one pass over them.
struct PageReading {
    QByteArray charset;
    bool plainAscii = false;
};

PageReading readingOf(const QByteArray& bytes, const QByteArray& contentType) {
    PageReading reading;
    reading.plainAscii = isPlainAscii(bytes);
    reading.charset = DeclaredPageCharset(bytes, contentType);
    if (reading.charset.isEmpty() && !reading.plainAscii)
        reading.charset = detectedCharset(bytes);
    if (reading.charset.isEmpty())
        reading.charset = kCodePage932;
    return reading;
}

} // namespace

QString DecodePageText(const QByteArray& bytes, const QByteArray& contentType) {
    const PageReading reading = readingOf(bytes, contentType);
    if (reading.plainAscii && readsAsItself(bytes, reading.charset))
        return QString::fromLatin1(bytes);
    QStringDecoder decoder(reading.charset.constData());
    return decoder.isValid() ? decoder.decode(bytes) : DecodeCodePage932(bytes);
}

std::optional<QByteArray> PageTextAsUtf8(const QByteArray& bytes, const QByteArray& contentType) {
    const PageReading reading = readingOf(bytes, contentType);
    if (reading.plainAscii && readsAsItself(bytes, reading.charset))
        return bytes;
    // The decoder drops a leading byte order mark; the text has none.
    if (reading.charset.compare("UTF-8", Qt::CaseInsensitive) != 0 ||
        bytes.startsWith("\xEF\xBB\xBF") || !QByteArrayView(bytes).isValidUtf8())
        return std::nullopt;
    return bytes;
}

QString DecodeCodePage932(const QByteArray& bytes) {
    QStringDecoder decoder(kCodePage932);
    return decoder.decode(bytes);
}

} // namespace quarrix
