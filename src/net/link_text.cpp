#include "net/link_text.h"

#include <libxml/HTMLparser.h>

namespace quarrix {
namespace {

bool isControl(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

bool isAsciiAlphanumeric(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

int digitValue(QChar c, int radix) {
    const int value = int(QStringView(u"0123456789abcdef").indexOf(c.toLower()));
    return value < radix ? value : -1;
}

// A code point a numeric reference may not stand for becomes the replacement character.
char32_t usableCodePoint(char32_t value) {
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0xFFFD;
    return value;
}

// The numeric reference whose "#" is at `i`: its code point and the index after it.
bool numericReferenceAt(const QString& text, qsizetype i, char32_t& value, qsizetype& end) {
    qsizetype k = i + 1;
    const bool hex = k < text.size() && (text[k] == u'x' || text[k] == u'X');
    if (hex)
        ++k;
    const qsizetype digitsStart = k;
    quint64 number = 0;
    for (; k < text.size(); ++k) {
        const int digit = digitValue(text[k], hex ? 16 : 10);
        if (digit < 0)
            break;
        // Saturates far above the last code point.
        number = qMin<quint64>(number * (hex ? 16 : 10) + quint64(digit), 0x110000);
    }
    if (k == digitsStart)
        return false;
    if (k < text.size() && text[k] == u';')
        ++k;
    value = usableCodePoint(char32_t(number));
    end = k;
    return true;
}

// The named reference whose name starts at `i` and ends with ";": its character and the index
// after it.
bool namedReferenceAt(const QString& text, qsizetype i, char32_t& value, qsizetype& end) {
    qsizetype k = i;
    while (k < text.size() && isAsciiAlphanumeric(text[k]))
        ++k;
    if (k == i || k >= text.size() || text[k] != u';')
        return false;
    const QByteArray name = text.mid(i, k - i).toLatin1();
    const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(name.data()));
    if (!entity)
        return false;
    value = entity->value;
    end = k + 1;
    return true;
}

} // namespace

QString DecodeCharacterReferences(const QString& text) {
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        char32_t value = 0;
        qsizetype end = 0;
        const bool reference = text[i] == u'&' && i + 1 < text.size() &&
                               (text[i + 1] == u'#' ? numericReferenceAt(text, i + 1, value, end)
                                                    : namedReferenceAt(text, i + 1, value, end));
        if (!reference) {
            out += text[i++];
            continue;
        }
        out += QString::fromUcs4(&value, 1);
        i = end;
    }
    return out;
}

QString WithoutControlCharacters(const QString& text) {
    QString out = text;
    out.removeIf(isControl);
    return out;
}

QString LinkText(const QString& raw) {
    return WithoutControlCharacters(DecodeCharacterReferences(raw));
}

} // namespace quarrix
