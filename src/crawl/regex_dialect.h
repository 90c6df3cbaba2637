#pragma once
// Script-dialect patterns rewritten into the engine's syntax where the two read the same text
// differently.
#include <QString>

namespace quarrix {

// Escapes the script dialect does not know stand for the character itself ("\i" is "i", "\A" is
// "A"), "\v" is the vertical tab only, and "[" inside a class is a plain bracket, never the start
// of a "[:alpha:]" class.
QString ToEngineSyntax(const QString& pattern);

} // namespace quarrix
