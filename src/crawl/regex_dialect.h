#pragma once
// Script-dialect patterns rewritten into the engine's syntax where the two read the same text
// differently.
#include <QString>

namespace quarrix {

// Escapes the script dialect does not know stand for the character itself ("\i" is "i", "\A" is
// "A"), "\v" is the vertical tab only, and "[" inside a class is a plain bracket, never the start
// of a "[:alpha:]" class, "\8" and "\9" are digits unless that many groups exist. With
// multi-line, "^" and "$" also match at a CR, U+2028 and U+2029, as they do at a line feed.
QString ToEngineSyntax(const QString& pattern, bool multiLine = false);

} // namespace quarrix
