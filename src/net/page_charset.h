#pragma once
// Turning the bytes of a web page into text: by a byte order mark, else the charset the server
// declares, else the page's own meta element, else what the bytes look like, else code page 932.
#include <QByteArray>
#include <QString>
#include <optional>

namespace quarrix {

// `contentType` is the Content-Type header of the response ("" when there was none).
QString DecodePageText(const QByteArray& bytes, const QByteArray& contentType);

// The charset that a byte order mark, the server or the page's meta element declares, as a decoder
// name; "" when none declares one.
QByteArray DeclaredPageCharset(const QByteArray& bytes, const QByteArray& contentType);

// The name of the decoder DecodePageText chooses for these bytes.
QByteArray PageCharset(const QByteArray& bytes, const QByteArray& contentType);

// DecodePageText(bytes, contentType).toUtf8() without decoding, when the bytes are that already:
// ASCII that the chosen decoder reads as itself, or valid UTF-8 read as UTF-8. Nothing otherwise.
std::optional<QByteArray> PageTextAsUtf8(const QByteArray& bytes, const QByteArray& contentType);

// Bytes in code page 932 (Windows Shift_JIS) as text.
QString DecodeCodePage932(const QByteArray& bytes);

} // namespace quarrix
