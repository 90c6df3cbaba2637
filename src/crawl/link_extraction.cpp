/*
 * Finds the tags in a page's text and turns what a pattern matches in a tag into usable links.
 * PageTagSpans gives the places of the tags, TagCandidates runs a pattern over one tag, and
 * CleanChildLink or CleanFileLink then tidies a candidate or rejects it with nullopt.
 * EffectiveFilePattern builds patterns whose first group CleanFileLink can strip down to the bare
 * address, so these two must change together.
 */
#include "crawl/link_extraction.h"

#include "core/application_title.h"
#include "core/message_port.h"
#include "core/quotes.h"
#include "core/space_trim.h"
#include "crawl/compiled_pattern.h"
#include "crawl/regex_operations.h"
#include "crawl/url_resolution.h"
#include "net/link_text.h"

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;

// Measured before trimming, in characters; a candidate of exactly 256 still passes.
constexpr qsizetype kLongestChildLink = 256;
// Tags found between two calls of the caller's break: a millisecond or two of the search.
constexpr size_t kTagsPerChunk = 4096;

// Expects the last four characters in lower case, dot included, so longer extensions cannot match
// here.
bool isFileExtension(const QString& lastFour) {
    static const QStringList extensions{u".gif"_s, u".png"_s, u".jpg"_s, u".bmp"_s, u".csv"_s,
                                        u".pdf"_s, u".xls"_s, u".doc"_s, u".mp3"_s, u".wma"_s,
                                        u".wmv"_s, u".lzh"_s, u".zip"_s, u".tar"_s};
    return extensions.contains(lastFour);
}

// Removes one enclosing pair of `quote`, or only the opening one when the text does not close it.
QString dropLeadingQuote(const QString& text, QChar quote) {
    if (!text.startsWith(quote))
        return text;
    QString rest = text.mid(1);
    if (rest.endsWith(quote))
        rest.chop(1);
    return rest;
}

} // namespace

// The group leaves out the last character before ">": for "<br>" it holds only "b". PageTagSpans
// therefore takes group 0, the whole match.
QString TagPattern() {
    return uR"x(\<([^<>]*?)[^\\]\>)x"_s;
}

std::vector<TagSpan> PageTagSpans(const QString& pageText,
                                  const std::function<void()>& betweenChunks) {
    // Searched as the page-wide search does: ignoring case, multi-line, every match.
    std::vector<TagSpan> spans;
    // An error partway through the search also discards the spans found so far.
    try {
        const auto compiled = CompiledPatternFor(TagPattern(), true, true);
        ForEachMatch(*compiled, pageText, true, [&] {
            const qsizetype start = GroupStart(*compiled, 0);
            spans.push_back(
                TagSpan{std::int32_t(start), std::int32_t(GroupEnd(*compiled, 0) - start)});
            // Runs after tag 4096, 8192 and so on, in the middle of the search, so the callback
            // must leave the page text unchanged.
            if (betweenChunks && spans.size() % kTagsPerChunk == 0)
                betweenChunks();
        });
    } catch (const RegexError&) {
        return {};
    }
    return spans;
}

QStringList PageTags(const QString& pageText) {
    QStringList tags;
    for (const TagSpan& span : PageTagSpans(pageText))
        tags.append(pageText.mid(span.start, span.length));
    return tags;
}

QStringList TagCandidates(const QString& tag, const QString& pattern) {
    RegexEngine& engine = SharedPatternObject();
    // The engine is shared, so the pattern and both flags are set on every call instead of relying
    // on what the last use left.
    engine.setPattern(pattern);
    engine.setGlobal(true);
    engine.setIgnoreCase(true);
    QStringList candidates;
    // Every route a page comes by ends here: the text a link is named, tested, logged and
    // saved by is the one cleaned now.
    const QList<RegexMatch> matches = engine.execute(tag);
    for (const RegexMatch& match : matches)
        candidates.append(
            LinkText(match.subMatches.isEmpty() ? match.value : match.subMatches.first()));
    return candidates;
}

std::optional<QString> CleanChildLink(const QString& candidate) {
    if (isFileExtension(StripQuotes(candidate, false).right(4).toLower()))
        return std::nullopt;
    if (candidate.size() > kLongestChildLink)
        return std::nullopt;
    QString link = TrimSpaces(candidate);
    if (link.startsWith(u'"') && !link.endsWith(u'"'))
        link.remove(0, 1);
    // "page.html#top" becomes "page.html", and "#top" becomes empty and is rejected below.
    const qsizetype fragment = link.indexOf(u'#');
    if (fragment >= 0)
        link.truncate(fragment);
    if (link.isEmpty())
        return std::nullopt;
    return link;
}

std::optional<QString> CleanFileLink(const QString& candidate) {
    QString link = candidate;
    for (const QString& noise : {u"href="_s, u"url="_s, u"<guid>"_s})
        link.remove(noise, Qt::CaseInsensitive);
    // Trimmed before the quotes are handled, since dropLeadingQuote looks only at the very first
    // character.
    link = TrimSpaces(link);
    if (link.isEmpty())
        return std::nullopt;
    // Double quotes go first, then single ones inside them.
    link = dropLeadingQuote(dropLeadingQuote(link, u'"'), u'\'');
    // Bare quotes leave nothing to fetch.
    if (link.isEmpty())
        return std::nullopt;
    return link;
}

QString EffectiveFilePattern(const QString& typedPattern) {
    // Lower case serves only for the comparison; the pattern is built from the text as typed,
    // which is enough because TagCandidates ignores case. The text must be the bare extension:
    // "a.mp3" is no shortcut.
    const QString lower = typedPattern.toLower();
    if (lower == u".mp3" || lower == u".csv" || lower == u".pdf" || lower == u".asx") {
        // The backslash makes the extension's dot literal: ".mp3" becomes "\.mp3".
        const QString ending = u"\\"_s + typedPattern;
        // The outer parentheses make the whole attribute the first group, so the candidate is
        // href="a.mp3", which CleanFileLink reduces to a.mp3.
        return u"((url=|href=)\".+?"_s + ending + u"\"|(url=|href=)'.+?"_s + ending + u"')"_s;
    }
    if (lower == u".gif" || lower == u".jpg" || lower == u".jpeg" || lower == u".bmp") {
        // Here the first group is the address with its quotes and any spaces after it; src must
        // directly follow img. From <img src="a.gif" alt="x"> it takes "a.gif" and a space, which
        // CleanFileLink trims and unquotes.
        return uR"x(< *img +src=(\x22*)x"_s + u"[^<>"_s + u'"' + uR"x(]+?\)x"_s + typedPattern +
               uR"x(\x22* *)[^<>]*?>)x"_s;
    }
    return typedPattern;
}

void ShowRegexErrorMessage(const QString& pattern) {
    messagePort().show(u"正規表現でエラーが発生しました。記述方法を変更して下さい。\n\n"_s +
                           pattern,
                       ApplicationTitle(), MessageButtons::Ok, MessageIcon::None);
}

} // namespace quarrix
