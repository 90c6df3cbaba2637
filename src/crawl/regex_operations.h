#pragma once
// Regular expressions in the dialect the site patterns are written in (lazy quantifiers, "(?:",
// "\x22", "." not matching a line break, unknown escapes taken literally), on QString text.
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace quarrix {

// First match, ignoring case, multi-line: its first group when the pattern has one, else the
// whole match. An empty pattern gives the text itself; no match or a bad pattern gives "".
QString RegexFirst(const QString& text, const QString& pattern);

// Fills the list with the whole text of every match (ignoring case, multi-line), replacing what
// it held, and returns how many. An empty or bad pattern gives 0 and leaves the list untouched.
int RegexAll(const QString& text, const QString& pattern, QStringList& matches);

// Case-sensitive, first match only; "" when nothing matches or the pattern is bad. The replacement
// takes $1..$99, $&, $`, $' and $$.
QString RegexReplaceFirst(const QString& text, const QString& pattern, const QString& replacement);

struct RegexMatch {
    QString value;
    qsizetype firstIndex = 0; // 0-based, in UTF-16 code units
    QStringList subMatches;   // one per group; a group that took no part gives ""
};

// A bad pattern, or a match that ran into the engine's backtracking limits.
class RegexError : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

struct CompiledPattern;

// A configurable engine object: pattern and flags are set before use, like a script's RegExp.
class RegexEngine {
public:
    RegexEngine();
    ~RegexEngine();
    RegexEngine(const RegexEngine&) = delete;
    RegexEngine& operator=(const RegexEngine&) = delete;

    void setPattern(const QString& pattern);
    QString pattern() const { return pattern_; }
    void setIgnoreCase(bool on);
    bool ignoreCase() const { return ignoreCase_; }
    void setGlobal(bool on) { global_ = on; }
    bool global() const { return global_; }
    void setMultiLine(bool on);
    bool multiLine() const { return multiLine_; }

    bool test(const QString& text);
    // Every match when Global is set, else at most the first.
    QList<RegexMatch> execute(const QString& text);
    // Every match when Global is set, else the first; the text unchanged when nothing matches.
    QString replace(const QString& text, const QString& replacement);

private:
    const CompiledPattern& compiled();

    QString pattern_;
    bool ignoreCase_ = false;
    bool global_ = false;
    bool multiLine_ = false;
    std::shared_ptr<const CompiledPattern> compiled_;
};

// The one engine object the crawl re-configures before every tag; created on first use.
RegexEngine& SharedPatternObject();

} // namespace quarrix
