/*
 * Runs script-dialect patterns over text in two ways. The free functions look up a compiled form,
 * match, and turn a RegexError into an empty result or a count of 0. RegexEngine keeps a pattern
 * and its flags between calls, compiles on first need and lets the error reach its caller. The
 * group helpers take no match object: they read the latest match through the compiled pattern, so
 * they must be called before the next match runs and with the same text.
 */
#include "crawl/regex_operations.h"

#include "crawl/compiled_pattern.h"

namespace quarrix {
namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Appends the replacement for the current match, reading "$" references the script way:
// "$$", "$&", "$`", "$'", "$n" and "$nn" (two digits when that group exists, else one); a
// reference to a group the pattern lacks stays as written.
void appendReplacement(const CompiledPattern& compiled, const QString& text,
                       const QString& replacement, QString& out) {
    const qsizetype n = replacement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = replacement[i];
        // A "$" that ends the replacement has nothing to refer to and is copied like ordinary
        // text.
        if (c != u'$' || i + 1 == n) {
            out += c;
            continue;
        }
        const QChar next = replacement[i + 1];
        if (next == u'$') {
            out += u'$';
            ++i;
        } else if (next == u'&') {
            out += GroupText(compiled, text, 0);
            ++i;
        } else if (next == u'`') {
            // This is everything before the match, from the start of the text and not from the end
            // of the previous match.
            out += QStringView(text).left(GroupStart(compiled, 0));
            ++i;
        } else if (next == u'\'') {
            out += QStringView(text).mid(GroupEnd(compiled, 0));
            ++i;
        } else if (isDigit(next)) {
            int group = next.digitValue();
            qsizetype used = 1;
            // Two digits win only when that group exists. With 12 groups "$12" is group 12; with 3
            // groups it is group 1, and the loop then copies the "2" as plain text. "$05" reaches
            // group 5 the same way.
            if (i + 2 < n && isDigit(replacement[i + 2])) {
                const int twoDigits = group * 10 + replacement[i + 2].digitValue();
                if (twoDigits >= 1 && twoDigits <= compiled.groupCount) {
                    group = twoDigits;
                    used = 2;
                }
            }
            if (group >= 1 && group <= compiled.groupCount) {
                out += GroupText(compiled, text, group);
                i += used;
            } else {
                // Only the "$" goes out and the index stays put, so the next round copies the
                // digit: "$0" comes out as "$0".
                out += c;
            }
        } else {
            out += c;
        }
    }
}

// Builds the result from the stretches between matches plus the expanded replacements; `copied`
// marks where the text not yet written begins. For "a1b2", pattern "\d" and replacement "-", the
// rounds add "a-" and "b-" and the tail is empty, giving "a-b-". Without a match the tail is the
// whole text.
QString replaceMatches(const CompiledPattern& compiled, const QString& text,
                       const QString& replacement, bool global, bool& matched) {
    QString out;
    qsizetype copied = 0;
    matched = false;
    ForEachMatch(compiled, text, global, [&] {
        matched = true;
        const qsizetype start = GroupStart(compiled, 0);
        out += QStringView(text).mid(copied, start - copied);
        appendReplacement(compiled, text, replacement, out);
        copied = GroupEnd(compiled, 0);
    });
    out += QStringView(text).mid(copied);
    return out;
}

} // namespace

QString RegexFirst(const QString& text, const QString& pattern) {
    if (pattern.isEmpty()) {
        return text;
    }
    try {
        const auto compiled = CompiledPatternFor(pattern, true, true);
        if (!MatchFrom(*compiled, text, 0)) {
            return QString();
        }
        return GroupText(*compiled, text, compiled->groupCount > 0 ? 1 : 0);
    } catch (const RegexError&) {
        return QString();
    }
}

int RegexAll(const QString& text, const QString& pattern, QStringList& matches) {
    if (pattern.isEmpty()) {
        return 0;
    }
    // Collected apart so that an engine giving up midway leaves the caller's list as it was.
    QStringList found;
    try {
        const auto compiled = CompiledPatternFor(pattern, true, true);
        ForEachMatch(*compiled, text, true, [&] { found.append(GroupText(*compiled, text, 0)); });
    } catch (const RegexError&) {
        return 0;
    }
    // Reached after a complete pass, so a valid pattern that matches nothing empties the caller's
    // list.
    matches = std::move(found);
    return static_cast<int>(matches.size());
}

QString RegexReplaceFirst(const QString& text, const QString& pattern, const QString& replacement) {
    try {
        const auto compiled = CompiledPatternFor(pattern, false, false);
        bool matched = false;
        QString result = replaceMatches(*compiled, text, replacement, false, matched);
        // An unmatched text gives a null string here, whereas RegexEngine::replace hands the text
        // back.
        return matched ? result : QString();
    } catch (const RegexError&) {
        return QString();
    }
}

RegexEngine::RegexEngine() = default;
RegexEngine::~RegexEngine() = default;

void RegexEngine::setPattern(const QString& pattern) {
    // The crawl sets the same pattern before every tag; keep the compiled form then.
    if (pattern != pattern_) {
        pattern_ = pattern;
        compiled_.reset();
    }
}

// Case and multi-line handling are compiled in, so a change drops the compiled form. The global
// flag only steers the match loop and needs no such reset.
void RegexEngine::setIgnoreCase(bool on) {
    if (on != ignoreCase_) {
        ignoreCase_ = on;
        compiled_.reset();
    }
}

void RegexEngine::setMultiLine(bool on) {
    if (on != multiLine_) {
        multiLine_ = on;
        compiled_.reset();
    }
}

// Compiles on first use after a change. If that throws, compiled_ stays empty and the next call
// tries again. The reference must not be kept across a setter call, which may release the object.
const CompiledPattern& RegexEngine::compiled() {
    if (!compiled_) {
        compiled_ = CompiledPatternFor(pattern_, ignoreCase_, multiLine_);
    }
    return *compiled_;
}

bool RegexEngine::test(const QString& text) {
    return MatchFrom(compiled(), text, 0);
}

QList<RegexMatch> RegexEngine::execute(const QString& text) {
    const CompiledPattern& pattern = compiled();
    QList<RegexMatch> matches;
    ForEachMatch(pattern, text, global_, [&] {
        RegexMatch match;
        match.value = GroupText(pattern, text, 0);
        match.firstIndex = GroupStart(pattern, 0);
        match.subMatches.reserve(pattern.groupCount);
        // Group 0 is the whole match and goes into `value`, so group n lands at index n - 1 of
        // subMatches.
        for (int group = 1; group <= pattern.groupCount; ++group) {
            match.subMatches.append(GroupText(pattern, text, group));
        }
        matches.append(std::move(match));
    });
    return matches;
}

QString RegexEngine::replace(const QString& text, const QString& replacement) {
    bool matched = false;
    return replaceMatches(compiled(), text, replacement, global_, matched);
}

// Pattern and flags stay as the last user left them, so a caller has to set every one it depends
// on.
RegexEngine& SharedPatternObject() {
    static RegexEngine engine;
    return engine;
}

} // namespace quarrix
