/*
 * Takes command lines apart and writes them, and the two directions must stay in step: what the
 * quoting writes, splitArgumentsFrom has to read back as the same words. SplitCommandLine reads
 * the program by a simpler rule and hands the rest to splitArgumentsFrom at the position it
 * reached. ProgramPartOf and ArgumentsPartOf only cut the text in two without decoding it, so
 * quotes and escapes stay in their results.
 */
#include "desktop/command_splitting.h"

namespace quarrix {
namespace {

const QChar kQuote = QLatin1Char('"');
const QChar kBackslash = QLatin1Char('\\');

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// An empty argument needs quotes too: written bare, it would vanish between its neighbours when
// the line is split.
bool needsQuotes(const QString& text) {
    if (text.isEmpty())
        return true;
    for (QChar c : text) {
        if (isBlank(c) || c == kQuote)
            return true;
    }
    return false;
}

// Splits arguments from `i` on.
QStringList splitArgumentsFrom(const QString& text, qsizetype i) {
    QStringList words;
    const qsizetype n = text.size();
    for (;;) {
        while (i < n && isBlank(text[i]))
            ++i;
        if (i >= n)
            break;
        QString word;
        bool quoted = false;
        while (i < n) {
            const QChar c = text[i];
            if (c == kBackslash) {
                // The run is counted whole, since only the character after it tells what it means:
                // three backslashes and a quote give one backslash and a literal quote, while two
                // give one backslash and leave the quote to the next pass, where it groups.
                qsizetype count = 0;
                while (i < n && text[i] == kBackslash) {
                    ++count;
                    ++i;
                }
                if (i < n && text[i] == kQuote) {
                    word += QString(count / 2, kBackslash);
                    if (count % 2 == 1) {
                        word += kQuote;
                        ++i;
                    }
                } else {
                    word += QString(count, kBackslash);
                }
                continue;
            }
            if (c == kQuote) {
                // "a""b c" gives the words a"b and c: the doubled quote also ends the quoted part,
                // so the blank after b separates.
                if (quoted && i + 1 < n && text[i + 1] == kQuote) {
                    word += kQuote;
                    i += 2;
                    quoted = false;
                } else {
                    quoted = !quoted;
                    ++i;
                }
                continue;
            }
            if (!quoted && isBlank(c))
                break;
            word += c;
            ++i;
        }
        // A bare pair of quotes arrives here as an empty word and is kept; an unclosed quote has
        // taken the rest of the text.
        words << word;
    }
    return words;
}

} // namespace

QStringList SplitCommandLine(const QString& commandLine) {
    const qsizetype n = commandLine.size();
    qsizetype i = 0;
    while (i < n && isBlank(commandLine[i]))
        ++i;
    if (i >= n)
        return {};

    // The program name knows no escapes: program paths are full of backslashes elsewhere.
    QString program;
    if (commandLine[i] == kQuote) {
        ++i;
        while (i < n && commandLine[i] != kQuote)
            program += commandLine[i++];
        if (i < n)
            ++i;
    } else {
        while (i < n && !isBlank(commandLine[i]))
            program += commandLine[i++];
    }
    return QStringList{program} + splitArgumentsFrom(commandLine, i);
}

QStringList SplitCommandLineArguments(const QString& arguments) {
    return splitArgumentsFrom(arguments, 0);
}

QString QuoteCommandLineArgument(const QString& argument) {
    if (!needsQuotes(argument))
        return argument;
    QString quoted(kQuote);
    qsizetype backslashes = 0;
    for (QChar c : argument) {
        if (c == kBackslash) {
            ++backslashes;
            continue;
        }
        if (c == kQuote) {
            // For a\"b the one backslash is doubled and a third one escapes the quote; the
            // splitter turns the three back into one backslash and a literal quote.
            quoted += QString(backslashes * 2 + 1, kBackslash);
        } else {
            quoted += QString(backslashes, kBackslash);
        }
        backslashes = 0;
        quoted += c;
    }
    // Backslashes before the closing quote must not escape it.
    quoted += QString(backslashes * 2, kBackslash);
    quoted += kQuote;
    return quoted;
}

QString QuoteCommandLineProgram(const QString& program) {
    if (program.contains(kQuote))
        return QString();
    if (!needsQuotes(program))
        return program;
    return kQuote + program + kQuote;
}

QString JoinCommandLineArguments(const QStringList& arguments) {
    QStringList quoted;
    for (const QString& argument : arguments)
        quoted << QuoteCommandLineArgument(argument);
    return quoted.join(QLatin1Char(' '));
}

QString JoinCommandLine(const QString& program, const QStringList& arguments) {
    const QString line = QuoteCommandLineProgram(program);
    if (arguments.isEmpty())
        return line;
    return line + QLatin1Char(' ') + JoinCommandLineArguments(arguments);
}

QString ProgramPartOf(const QString& commandLine) {
    const QString text = commandLine.trimmed();
    if (text.startsWith(kQuote)) {
        const qsizetype closing = text.indexOf(kQuote, 1);
        // Without a closing quote the blank rule below applies, so "a b gives "a with its quote.
        if (closing > 0)
            return text.left(closing + 1);
    }
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        return text.left(blank).trimmed();
    return text;
}

QString ArgumentsPartOf(const QString& commandLine) {
    const QString text = commandLine.trimmed();
    // The program part is an exact beginning of the trimmed text, quotes included, so its length
    // is the place to cut.
    return text.mid(ProgramPartOf(text).size()).trimmed();
}

} // namespace quarrix
