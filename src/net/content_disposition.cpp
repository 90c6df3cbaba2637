/*
 * Gets a file name out of a Content-Disposition header: the header is cut into parameters, each
 * value is freed of its quotes, and its bytes are decoded to text. The extended form wins wherever
 * it stands, and the plain one is held back until all parameters have been seen.
 */
#include "net/content_disposition.h"

#include <QByteArrayList>
#include <QStringDecoder>
#include <QUrl>

namespace quarrix {
namespace {

// The parameters after the disposition type, split at ";" outside quotes.
QByteArrayList parameters(const QByteArray& header) {
    QByteArrayList parts;
    QByteArray part;
    bool quoted = false;
    for (qsizetype i = 0; i < header.size(); ++i) {
        const char c = header[i];
        // An escaped pair is copied whole, so \" does not end the quotes; the backslash stays for
        // unquoted to take out.
        if (quoted && c == '\\' && i + 1 < header.size()) {
            part += c;
            part += header[++i];
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted) {
            parts.append(part.trimmed());
            part.clear();
            continue;
        }
        part += c;
    }
    parts.append(part.trimmed());
    return parts;
}

QByteArray unquoted(const QByteArray& value) {
    if (value.size() < 2 || !value.startsWith('"'))
        return value;
    QByteArray out;
    // A missing closing quote is tolerated: "abc without its end gives abc.
    const qsizetype end = value.endsWith('"') ? value.size() - 1 : value.size();
    for (qsizetype i = 1; i < end; ++i) {
        if (value[i] == '\\' && i + 1 < end)
            ++i;
        out += value[i];
    }
    return out;
}

// Bytes of an unknown charset: UTF-8 when they are, else Latin-1.
QString decodedBytes(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end an error too, instead of being held for a next
    // call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// charset'language'percent-encoded
QString extendedValue(const QByteArray& value) {
    // UTF-8''na%C3%AFve.txt has an empty language: the charset ends at the first quote mark, the
    // bytes start after the second.
    const qsizetype first = value.indexOf('\'');
    const qsizetype second = first < 0 ? -1 : value.indexOf('\'', first + 1);
    if (second < 0)
        return {};
    const QByteArray charset = value.left(first).trimmed().toLower();
    const QByteArray bytes = QByteArray::fromPercentEncoding(value.mid(second + 1));
    if (charset == "iso-8859-1")
        return QString::fromLatin1(bytes);
    if (charset == "utf-8")
        return decodedBytes(bytes);
    // An unknown charset gives "", which lets the plain name take over.
    return {};
}

} // namespace

QString ContentDispositionFileName(const QByteArray& header) {
    QString plain;
    for (const QByteArray& parameter : parameters(header)) {
        const qsizetype equals = parameter.indexOf('=');
        // Skips the disposition type, which normally has no "=", and parameters without a name.
        if (equals <= 0)
            continue;
        const QByteArray name = parameter.left(equals).trimmed().toLower();
        const QByteArray value = parameter.mid(equals + 1).trimmed();
        if (name == "filename*") {
            const QString extended = extendedValue(unquoted(value));
            if (!extended.isEmpty())
                return extended;
        } else if (name == "filename" && plain.isEmpty()) {
            plain = decodedBytes(unquoted(value));
        }
    }
    return plain;
}

} // namespace quarrix
