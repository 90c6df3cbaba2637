#include "core/text_file.h"

#include "core/atomic_file.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace quarrix {
namespace {

// ICU's name for the Windows form of Shift_JIS, with the NEC and IBM extensions mapped as Windows
// maps them (～ is 81 60, ① is 87 40).
constexpr const char* kCodePage932 = "CP932";
const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);

bool hasUtf8Bom(const QByteArray& bytes) {
    return bytes.startsWith(kUtf8Bom);
}

// The code page 932 bytes of the text, or nothing when a character would be lost.
std::optional<QByteArray> encodeCodePage932(const QString& text) {
    QStringEncoder encoder(kCodePage932, QStringEncoder::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    // Some characters map one way only (a look-alike on the way out); they would come back changed.
    if (QStringDecoder(kCodePage932).decode(bytes) != text)
        return std::nullopt;
    return bytes;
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
    return QStringDecoder(kCodePage932).decode(bytes);
}

QByteArray EncodeFileText(const QString& text) {
    if (auto bytes = encodeCodePage932(text))
        return *bytes;
    return kUtf8Bom + text.toUtf8();
}

QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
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

bool WriteWholeText(const QString& path, const QString& text) {
    return WriteFileAtomically(path, EncodeFileText(text));
}

bool AppendText(const QString& path, const QString& text) {
    // The file is rewritten whole, so an interrupted append never leaves half a record.
    QByteArray old;
    if (QFile::exists(path)) {
        auto bytes = readBytes(path);
        if (!bytes)
            return false;
        old = *bytes;
    }
    if (old.isEmpty())
        return WriteFileAtomically(path, EncodeFileText(text));
    if (hasUtf8Bom(old))
        return WriteFileAtomically(path, old + text.toUtf8());
    if (auto bytes = encodeCodePage932(text))
        return WriteFileAtomically(path, old + *bytes);
    // The new text does not fit code page 932: the whole file moves to UTF-8 rather than lose it.
    return WriteFileAtomically(path, EncodeFileText(DecodeFileText(old) + text));
}

} // namespace quarrix
