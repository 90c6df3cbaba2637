#pragma once
// Compiled patterns with their match state, kept in a bounded cache keyed by text and flags.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QString>

#include <memory>

namespace quarrix {

struct CompiledPattern {
    CompiledPattern() = default;
    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;
    ~CompiledPattern();

    pcre2_code* code = nullptr; // null when the pattern did not compile
    QString error;              // why it did not compile
    int groupCount = 0;
    // Reused by every match; everything runs on one thread and a match never yields midway.
    pcre2_match_data* matchData = nullptr;
    pcre2_match_context* matchContext = nullptr; // limits and the JIT stack
};

// The pattern compiled with the given flags, from the cache when it was compiled recently.
std::shared_ptr<const CompiledPattern> CompiledPatternFor(const QString& pattern, bool ignoreCase,
                                                          bool multiLine);

// Searches from `start` (code units). Returns false when nothing matches; the offsets are then in
// the pattern's match data. Throws RegexError for a bad pattern or a match over the limits.
bool MatchFrom(const CompiledPattern& compiled, const QString& text, qsizetype start);

// After MatchFrom succeeded: start and end of group `group` (0 is the whole match), -1 when unset.
qsizetype GroupStart(const CompiledPattern& compiled, int group);
qsizetype GroupEnd(const CompiledPattern& compiled, int group);
QString GroupText(const CompiledPattern& compiled, const QString& text, int group);

// Where a global search goes on after a match that ended at `end`: one code unit further for an
// empty match (two across a surrogate pair), so the walk always moves on.
qsizetype NextSearchStart(const QString& text, qsizetype start, qsizetype end);

// Calls `visit` for the first match, or for every match when `global`; the match is in the
// pattern's match data during the call.
template <typename Visit>
void ForEachMatch(const CompiledPattern& compiled, const QString& text, bool global, Visit visit) {
    qsizetype start = 0;
    while (start <= text.size() && MatchFrom(compiled, text, start)) {
        visit();
        if (!global) {
            return;
        }
        start = NextSearchStart(text, GroupStart(compiled, 0), GroupEnd(compiled, 0));
    }
}

} // namespace quarrix
