#pragma once
// A link as it is taken from a page: the text a browser would read from the attribute, without the
// control characters that would cut or shift a file name, a file row or a log line.
#include <QString>

namespace quarrix {

// Character references ("&amp;", "&#38;", "&#x26;" and the named HTML ones) replaced by the
// characters they stand for, in one pass; anything else, an unknown name included, is kept.
QString DecodeCharacterReferences(const QString& text);

// The text without U+0000 to U+001F (TAB, CR and LF among them) and U+007F.
QString WithoutControlCharacters(const QString& text);

// The two in that order, so that a reference to a control character is removed too.
QString LinkText(const QString& raw);

} // namespace quarrix
