#pragma once
// How a page is cut into tags and how the sub-URL and file patterns turn tags into links.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace quarrix {

// A "<", the shortest run without "<" or ">", one character that is not a backslash, then ">":
// a tag may span lines, "<>" is none, and a ">" after a backslash does not close one.
QString TagPattern();

// Where a tag stands in its page; a page is far below 2 GiB characters.
struct TagSpan {
    std::int32_t start = 0;
    std::int32_t length = 0;
};

// The places of the tags of a page, in order: a page of a million links holds millions of tags,
// and a copy of each would take more than the page itself. `betweenChunks` runs every few
// thousand tags (to let pending events run).
std::vector<TagSpan> PageTagSpans(const QString& pageText,
                                  const std::function<void()>& betweenChunks = {});

// The tags of a page, in order.
QStringList PageTags(const QString& pageText);

// The candidate links of one tag: for each match of the pattern (global, ignoring case), its first
// capture group ("" when that group took no part), or the whole match when the pattern has no
// group, with its character references decoded and its control characters removed. Empty when
// the tag does not match. Uses the shared pattern object; an invalid pattern
// throws RegexError.
QStringList TagCandidates(const QString& tag, const QString& pattern);

// A candidate of the sub-URL pattern as a child page link; nothing for a link to a file, an
// overlong one, or one that is only a fragment.
std::optional<QString> CleanChildLink(const QString& candidate);

// A candidate of the file pattern as a file link, without attribute names and enclosing quotes;
// nothing when it is blank.
std::optional<QString> CleanFileLink(const QString& candidate);

// The pattern a typed file pattern stands for: a few bare extensions are shortcuts for a
// ready-made attribute or img pattern; anything else is the pattern itself.
QString EffectiveFilePattern(const QString& typedPattern);

// Tells the user that `pattern` is not a valid regular expression.
void ShowRegexErrorMessage(const QString& pattern);

} // namespace quarrix
