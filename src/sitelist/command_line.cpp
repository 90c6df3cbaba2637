/*
 * Joins the arguments into one line and interprets it. ProcessCommandLine cuts the line where a
 * blank meets a hyphen, evens out the blanks of each piece, splits it into words and acts on the
 * first, so a piece sees what the pieces to its left have set. An error returns the result as
 * filled so far. A list is loaded while its piece is processed, so an error further right does not
 * undo the loading.
 */
#include "sitelist/command_line.h"

#include "files/file_operations.h"

#include <QFileInfo>

namespace quarrix {
namespace {

constexpr QChar FullWidthSpace(0x3000);

bool isSpace(QChar c) {
    return c == u' ' || c == FullWidthSpace;
}

// Only the ordinary space is trimmed, as the words were typed.
QString trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

// Each run of blanks keeps its first character, ordinary or full-width.
QString collapsedSpaces(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isSpace(text[i]) && i > 0 && isSpace(text[i - 1]))
            continue;
        out += text[i];
    }
    return out;
}

// Splits at spaces outside double quotes; the quotes stay in the words.
QStringList words(const QString& piece) {
    QStringList out;
    QString word;
    bool quoted = false;
    for (QChar c : piece) {
        if (c == u'"')
            quoted = !quoted;
        if (c == u' ' && !quoted) {
            out.append(word);
            word.clear();
        } else {
            word += c;
        }
    }
    out.append(word);
    // Padding lets the caller index word[0] and word[1] without a size check, even for an empty
    // piece: "auto" alone yields an empty parameter.
    while (out.size() < 11)
        out.append(QString());
    return out;
}

QString withoutEnclosingQuotes(QString text) {
    if (text.startsWith(u'"'))
        text.remove(0, 1);
    if (text.endsWith(u'"'))
        text.chop(1);
    return text;
}

bool isDateOrTime(const QString& text) {
    return ParseDateText(text).has_value();
}

// A list named relative is the program folder's; when nothing of that name is there but the
// folder the program was started in has it, that one is meant.
QString listPathFor(const QString& named, const QString& programFolder,
                    const QString& workingFolder) {
    const QString inProgramFolder = AbsolutePath(named, programFolder);
    // An empty path is handed on as it is; the caller turns it into the read error.
    if (inProgramFolder.isEmpty() || QFileInfo::exists(inProgramFolder))
        return inProgramFolder;
    const QString inWorkingFolder = AbsolutePath(named, workingFolder);
    // With the file in neither folder the program folder's path is returned, so that is the path
    // the error message names.
    return QFileInfo::exists(inWorkingFolder) ? inWorkingFolder : inProgramFolder;
}

} // namespace

QString JoinCommandLine(const QStringList& arguments) {
    QStringList quoted;
    for (const QString& argument : arguments) {
        // The quotes keep an argument with a blank together as one word when words() splits the
        // line again.
        const bool blank = argument.contains(u' ') || argument.contains(u'\t');
        quoted.append(blank ? u'"' + argument + u'"' : argument);
    }
    return quoted.join(u' ');
}

QString CompletionActionFor(const QString& word) {
    if (word == u"standby" || word == u"b")
        return QStringLiteral("スタンバイ");
    if (word == u"hibernation" || word == u"h")
        return QStringLiteral("休止");
    if (word == u"logoff" || word == u"l")
        return QStringLiteral("ログオフ");
    if (word == u"reboot" || word == u"r")
        return QStringLiteral("再起動");
    if (word == u"shutdown" || word == u"s")
        return QStringLiteral("シャットダウン");
    // Reached for an empty word too, so "-quit" without an action closes the program.
    return QStringLiteral("閉じる");
}

CommandLineResult ProcessCommandLine(const QString& commandLine, const QString& programFolder,
                                     const UrlListReader& readList, const QString& workingFolder) {
    CommandLineResult result;
    if (commandLine.isEmpty())
        return result;
    // The added blank lets a hyphen at the very start match the separator. " -debug -a 11:34"
    // splits into "", "debug" and "a 11:34"; the loop starts at 1 because piece 0 is whatever
    // precedes the first switch.
    QString line = u' ' + trimmed(commandLine);
    line.replace(QString(FullWidthSpace) + u'-', QStringLiteral(" -"));

    const QStringList pieces = line.split(QStringLiteral(" -"));
    for (qsizetype p = 1; p < pieces.size(); ++p) {
        const QString piece = collapsedSpaces(trimmed(QString(pieces[p]).replace(u'\t', u' ')));
        const QStringList word = words(piece);
        const QString command = word[0].toLower();
        const QString& parameter = word[1];

        if (command == u"debug") {
            result.DebugMode = true;
        } else if (command == u"auto" || command == u"a") {
            // An empty parameter passes, since "auto" without a time means an immediate start.
            if (!parameter.isEmpty() && !isDateOrTime(parameter)) {
                result.error = QStringLiteral("time の指定が不正です。\n\n") + parameter +
                               QStringLiteral(" → 11:34 の形式（時：分）");
                return result;
            }
            result.request.AutoMode = 1;
            result.request.AutoStartTime = parameter;
        } else if (command == u"tasktray") {
            result.request.UseTaskTray = 1;
        } else if (command == u"quit" || command == u"q") {
            // Takes effect only with "auto" to its left: "-auto -quit b" sets the action, "-quit b
            // -auto" leaves it empty.
            if (result.request.AutoMode == 1)
                result.request.CompletionAction = CompletionActionFor(parameter);
        } else if (command == u"file" || command == u"f") {
            // Takes the rest of the piece instead of the second word, so a path with blanks works
            // without quotes.
            const QString named = withoutEnclosingQuotes(trimmed(piece.mid(word[0].size())));
            const QString fullPath = listPathFor(named, programFolder, workingFolder);
            // readList returns true on failure, and the order of the test keeps it from being
            // called with an empty path.
            if (fullPath.isEmpty() || readList(fullPath)) {
                result.error = QStringLiteral("ＵＲＬリスト読み込みエラー\n\n") +
                               (fullPath.isEmpty() ? parameter : fullPath);
                return result;
            }
            result.UrlListPath = fullPath;
        }
    }
    return result;
}

} // namespace quarrix
