#pragma once
// Command lines as one text: how they split into a program and its arguments, and how an argument
// is written so that it comes back whole. The rules are those of the other system's shell
// (CommandLineToArgvW), because launch targets, capture arguments and settings are written in them;
// the split list is started directly, so no text can reach a shell.
#include <QString>
#include <QStringList>

namespace quarrix {

// The program and its arguments. The program is taken up to the next quote when it begins with one,
// else up to the first blank or tab, with no escapes. In the arguments, blanks and tabs separate;
// quotes group and are dropped; 2n backslashes before a quote give n and the quote groups, 2n+1
// give n and a literal quote; other backslashes are literal; "" inside quotes gives a literal quote
// and ends the quoted part.
QStringList SplitCommandLine(const QString& commandLine);

// A text of arguments alone, split by the argument rules above.
QStringList SplitCommandLineArguments(const QString& arguments);

// The argument written so that SplitCommandLine gives it back as one argument, unchanged: bare when
// it holds no blank, tab or quote and is not empty, else in quotes with quotes and the backslashes
// before them escaped.
QString QuoteCommandLineArgument(const QString& argument);

// A program written as the first word of a command line: in quotes when it holds a blank or tab.
// A program name with a quote cannot be written; it gives "".
QString QuoteCommandLineProgram(const QString& program);

// The arguments, each written to come back whole, separated by blanks.
QString JoinCommandLineArguments(const QStringList& arguments);

// The program followed by the arguments, each written to come back whole.
QString JoinCommandLine(const QString& program, const QStringList& arguments);

// The program part of a command line, trimmed: a leading quoted part up to and including its
// closing quote, else everything before the first blank, else the whole text.
QString ProgramPartOf(const QString& commandLine);

// Everything after the program part, trimmed.
QString ArgumentsPartOf(const QString& commandLine);

} // namespace quarrix
