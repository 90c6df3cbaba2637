/*
 * Checks the steps that take a page's text to a list of links, first one by one on tables of cases
 * and then joined. PageTags cuts the page into tags, TagCandidates applies a pattern to one tag,
 * and CleanChildLink or CleanFileLink turns a candidate into a link or drops it.
 * EffectiveFilePattern comes before matching, since it replaces a typed shortcut such as .mp3 with
 * a full expression. The built-in presets go through the same matching, and a pattern that does
 * not compile ends in an exception that has its own message.
 */
#include "crawl/link_extraction.h"

#include "core/controls.h"
#include "crawl/pattern_presets.h"
#include "crawl/regex_operations.h"
#include "support/readable_values.h"
#include "support/scripted_ports.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::PrintTo;

struct TagCase {
    const char* name;
    QString page;
    QStringList tags;
};

class PageTagsTest : public testing::TestWithParam<TagCase> {};

TEST_P(PageTagsTest, CutsThePageIntoTags) {
    EXPECT_EQ(PageTags(GetParam().page), GetParam().tags);
}

// Tags come back in page order with their brackets and line breaks, and the text between them is
// left out. A bracket after a backslash does not close its tag, so the third from last page yields
// just its b tag and nothing for the unclosed a.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageTagsTest,
    testing::Values(
        TagCase{"AnchorOnOneLine",
                u"x <a href=\"a.html\">text</a> y"_s,
                {u"<a href=\"a.html\">"_s, u"</a>"_s}},
        TagCase{"ImageOverTwoLines", u"<img\r\nsrc=\"p.jpg\">"_s, {u"<img\r\nsrc=\"p.jpg\">"_s}},
        TagCase{"EmptyPairIsNoTag", u"a <> b"_s, {}},
        TagCase{"BackslashKeepsTagOpen", u"<a\\><b>"_s, {u"<b>"_s}},
        TagCase{"SingleCharacterTag", u"<p>"_s, {u"<p>"_s}}, TagCase{"NoTags", u"plain"_s, {}}),
    test::CaseName());

// A long page is cut in chunks with breaks between them (for events to run), into the same tags.
TEST(PageTagSpansTest, ALongPageIsCutWithBreaksIntoTheSameTags) {
    QString page;
    // Both places in the line take the same number, and its opening and closing tag make 10000
    // spans out of 5000 lines.
    for (int i = 0; i < 5000; ++i)
        page += u"<a href=\"f/r%1.mp3\">%1</a>\n"_s.arg(i);
    int breaks = 0;
    const std::vector<TagSpan> spans = PageTagSpans(page, [&breaks] { ++breaks; });
    ASSERT_EQ(spans.size(), 10000u);
    EXPECT_EQ(breaks, 2);
    const QStringList tags = PageTags(page);
    // A span is a start and a length within the page, so its text has to be cut out for comparing.
    // The step of 997 samples 11 spans, from 0 to 9970; being odd, it lands on opening and closing
    // tags in turn.
    for (size_t i = 0; i < spans.size(); i += 997)
        EXPECT_EQ(page.mid(spans[i].start, spans[i].length), tags[qsizetype(i)]) << i;
}

struct CandidateCase {
    const char* name;
    QString tag;
    QString pattern;
    QStringList candidates;
};

class TagCandidatesTest : public testing::TestWithParam<CandidateCase> {};

// The first group is the candidate when the pattern has one; otherwise the whole match is. That is
// why patterns use a non-capturing group for the attribute name when just its value is wanted.
TEST_P(TagCandidatesTest, TakesFirstGroupOrWholeMatch) {
    EXPECT_EQ(TagCandidates(GetParam().tag, GetParam().pattern), GetParam().candidates);
}

// Taking index 0 ties the cases below to the order of the preset list: this entry must find href
// values with either quote or none, in any letter case.
const QString kFirstSubUrlPreset = PresetExpression(BuiltInPatternPresets().cmbUrl_SubPattern[0]);

// In UnsetGroupIsEmpty the match comes from the second alternative, so group 1 takes no part. The
// candidate is then an empty string, not the matched b, and it still counts as an entry in the
// list.
INSTANTIATE_TEST_SUITE_P(
    Tags, TagCandidatesTest,
    testing::Values(
        CandidateCase{
            "QuotedHref", u"<a href=\"list2.html\">"_s, kFirstSubUrlPreset, {u"list2.html"_s}},
        CandidateCase{"UnquotedHrefEndsAtBracket",
                      u"<a href=list2.html>"_s,
                      kFirstSubUrlPreset,
                      {u"list2.html"_s}},
        CandidateCase{"IgnoresCase", u"<A HREF='Up.HTML'>"_s, kFirstSubUrlPreset, {u"Up.HTML"_s}},
        CandidateCase{
            "NoGroupGivesWholeMatch", u"<a href=\"x.mp3\">"_s, uR"x(\.mp3)x"_s, {u".mp3"_s}},
        CandidateCase{"EveryMatchInOrder",
                      u"<a href=\"a.mp3\" url=\"b.mp3\">"_s,
                      uR"x((?:href|url)="(.+?)")x"_s,
                      {u"a.mp3"_s, u"b.mp3"_s}},
        CandidateCase{"UnsetGroupIsEmpty", u"<b>"_s, u"(x)|b"_s, {QString()}},
        CandidateCase{"NoMatch", u"<p>"_s, kFirstSubUrlPreset, {}}),
    test::CaseName());

// The error must reach the caller, because an empty list would look the same as a tag without a
// match.
TEST(TagCandidatesErrorTest, InvalidPatternThrows) {
    EXPECT_THROW(TagCandidates(u"<a href=x>"_s, u"(unclosed"_s), RegexError);
}

// Serves both cleaning functions; a link of nullopt means that the candidate is dropped.
struct CleanCase {
    const char* name;
    QString candidate;
    std::optional<QString> link;
};

class CleanChildLinkTest : public testing::TestWithParam<CleanCase> {};

TEST_P(CleanChildLinkTest, KeepsPagesOnly) {
    EXPECT_EQ(CleanChildLink(GetParam().candidate), GetParam().link);
}

// A file is told by its last four characters, so .jpg is dropped while photo.jpeg, ending in jpeg,
// stays as a page. Quotes do not hide the extension, as the quoted song.mp3 shows, yet a closed
// pair stays on a link that is kept. The length limit includes 256, and a candidate left empty by
// trimming or by cutting the fragment gives no link.
INSTANTIATE_TEST_SUITE_P(
    Candidates, CleanChildLinkTest,
    testing::Values(CleanCase{"Page", u"list2.html"_s, u"list2.html"_s},
                    CleanCase{"FileExtensionAnyCase", u"photo.JPG"_s, std::nullopt},
                    CleanCase{"QuotedFile", u"\"song.mp3\""_s, std::nullopt},
                    CleanCase{"OnlyFourCharactersTested", u"photo.jpeg"_s, u"photo.jpeg"_s},
                    CleanCase{"FragmentCut", u"page.html#top"_s, u"page.html"_s},
                    CleanCase{"OnlyFragment", u"#top"_s, std::nullopt},
                    CleanCase{"Longest", QString(256, u'a'), QString(256, u'a')},
                    CleanCase{"TooLong", QString(257, u'a'), std::nullopt},
                    CleanCase{"SpacesTrimmed", u"  p.html "_s, u"p.html"_s},
                    CleanCase{"UnclosedQuoteDropped", u"\"p.html"_s, u"p.html"_s},
                    CleanCase{"ClosedQuotesKept", u"\"p.html\""_s, u"\"p.html\""_s},
                    CleanCase{"Blank", u"   "_s, std::nullopt}),
    test::CaseName());

class CleanFileLinkTest : public testing::TestWithParam<CleanCase> {};

TEST_P(CleanFileLinkTest, StripsAttributeAndQuotes) {
    EXPECT_EQ(CleanFileLink(GetParam().candidate), GetParam().link);
}

// Candidates still carry what the shortcut patterns capture: the attribute name, the quotes and
// trailing spaces. The attribute name is taken out wherever it stands, so x/href=y.mp3 becomes
// x/y.mp3. Double quotes go before single ones, which lets the nested pair around d.mp3 come off
// completely; if nothing remains, there is no link.
INSTANTIATE_TEST_SUITE_P(
    Candidates, CleanFileLinkTest,
    testing::Values(CleanCase{"HrefDoubleQuoted", u"href=\"a.mp3\""_s, u"a.mp3"_s},
                    CleanCase{"SingleQuoted", u"'b.pdf'"_s, u"b.pdf"_s},
                    CleanCase{"UnclosedDoubleQuote", u"\"c.mp3"_s, u"c.mp3"_s},
                    CleanCase{"UrlAnyCase", u"URL=c.zip"_s, u"c.zip"_s},
                    CleanCase{"Guid", u"<GUID>http://h.example/a.mp3"_s,
                              u"http://h.example/a.mp3"_s},
                    CleanCase{"ImageSourceWithSpace", u"\"pic.jpg\" "_s, u"pic.jpg"_s},
                    CleanCase{"DoubleThenSingle", u"\"'d.mp3'\""_s, u"d.mp3"_s},
                    CleanCase{"AttributeInside", u"x/href=y.mp3"_s, u"x/y.mp3"_s},
                    CleanCase{"OnlyAttribute", u" href= "_s, std::nullopt},
                    CleanCase{"OnlyQuotes", u"\"\""_s, std::nullopt}),
    test::CaseName());

struct ShortcutCase {
    const char* name;
    QString typed;
    QString pattern;
};

class EffectiveFilePatternTest : public testing::TestWithParam<ShortcutCase> {};

TEST_P(EffectiveFilePatternTest, ExpandsShortcuts) {
    EXPECT_EQ(EffectiveFilePattern(GetParam().typed), GetParam().pattern);
}

// The extension goes into the expression in the letter case typed, which does no harm because
// matching ignores case. Sound and document shortcuts look for quoted url or href values, picture
// shortcuts for the source of an img tag. The text must be the shortcut exactly: a leading space
// makes it an ordinary pattern. The x delimiter of the raw strings is needed because the
// expressions contain a closing parenthesis followed by a quote, which would end a plain raw
// string.
INSTANTIATE_TEST_SUITE_P(
    Typed, EffectiveFilePatternTest,
    testing::Values(
        ShortcutCase{"Mp3", u".mp3"_s, uR"x(((url=|href=)".+?\.mp3"|(url=|href=)'.+?\.mp3'))x"_s},
        ShortcutCase{"PdfAsTyped", u".PDF"_s,
                     uR"x(((url=|href=)".+?\.PDF"|(url=|href=)'.+?\.PDF'))x"_s},
        ShortcutCase{"Jpg", u".jpg"_s, uR"x(< *img +src=(\x22*[^<>"]+?\.jpg\x22* *)[^<>]*?>)x"_s},
        ShortcutCase{"Jpeg", u".JPEG"_s,
                     uR"x(< *img +src=(\x22*[^<>"]+?\.JPEG\x22* *)[^<>]*?>)x"_s},
        ShortcutCase{"PngIsNoShortcut", u".png"_s, u".png"_s},
        ShortcutCase{"PatternUnchanged", u"<a (.+)>"_s, u"<a (.+)>"_s},
        ShortcutCase{"NotTrimmed", u" .mp3"_s, u" .mp3"_s}),
    test::CaseName());

// What a file pattern finds on a page, as the crawl applies it.
QStringList fileLinks(const QString& page, const QString& typedPattern) {
    // Expanded once for the page, as the pattern does not depend on the tag.
    const QString pattern = EffectiveFilePattern(typedPattern);
    QStringList links;
    for (const QString& tag : PageTags(page)) {
        for (const QString& candidate : TagCandidates(tag, pattern)) {
            // A dropped candidate leaves no gap, so the result can be shorter than the number of
            // matches.
            if (auto link = CleanFileLink(candidate))
                links.append(*link);
        }
    }
    return links;
}

struct PageCase {
    const char* name;
    QString page;
    QString typedPattern;
    QStringList links;
};

class FilePatternOnPageTest : public testing::TestWithParam<PageCase> {};

TEST_P(FilePatternOnPageTest, FindsTheFileLinks) {
    EXPECT_EQ(fileLinks(GetParam().page, GetParam().typedPattern), GetParam().links);
}

// The unquoted z.pdf is missed because the shortcut demands quotes, and no.jpg because it is not
// in an img tag. As .png is no shortcut, its dot matches any character and the link found is apng.
// The sound preset at index 0 matches greedily and runs from a.mp3 to the last extension in the
// tag, giving one link with quotes inside; cleaning does not split it. Indexes 0, 1 and 18 depend
// on the order of the presets.
INSTANTIATE_TEST_SUITE_P(
    Pages, FilePatternOnPageTest,
    testing::Values(
        PageCase{"PdfShortcutAnyCaseQuotedOnly",
                 u"<a href=\"x.pdf\">x</a><A HREF='y.PDF'>y</A><a href=z.pdf>z</a>"
                 "<embed url=\"w.Pdf\">"_s,
                 u".PDF"_s,
                 {u"x.pdf"_s, u"y.PDF"_s, u"w.Pdf"_s}},
        PageCase{"JpgShortcutTakesImageSources",
                 u"<img src=\"pic.jpg\" alt=\"p\"><IMG SRC=top.JPG><a href=\"no.jpg\">"_s,
                 u".jpg"_s,
                 {u"pic.jpg"_s, u"top.JPG"_s}},
        PageCase{"PngIsAnyCharacterThenPng", u"<img src=\"apng\">"_s, u".png"_s, {u"apng"_s}},
        PageCase{"Mp3Preset",
                 u"<a href=\"song.mp3\">s</a><a href='b.wav'>"_s,
                 PresetExpression(BuiltInPatternPresets().cmbFilePattern[1]),
                 {u"song.mp3"_s}},
        PageCase{"AllSoundPresetIsGreedyWithinTag",
                 u"<a href=\"a.mp3\" title=\"b.wav\">"_s,
                 PresetExpression(BuiltInPatternPresets().cmbFilePattern[0]),
                 {u"a.mp3\" title=\"b.wav"_s}},
        PageCase{"ArchivePresetUnquoted",
                 u"<a href=f.zip>f</a>"_s,
                 PresetExpression(BuiltInPatternPresets().cmbFilePattern[18]),
                 {u"f.zip"_s}}),
    test::CaseName());

TEST(FilePresetsTest, EveryBuiltInPatternIsValid) {
    const PatternPresets& presets = BuiltInPatternPresets();
    for (const QStringList& list : {presets.cmbUrl_SubPattern, presets.cmbFilePattern}) {
        for (const QString& entry : list) {
            // Blank entries in the lists hold no pattern to test.
            if (!entry.isEmpty()) {
                // The tag need not match; an expression that does not compile throws whatever the
                // text.
                EXPECT_NO_THROW(TagCandidates(u"<a href=\"x\">"_s, PresetExpression(entry)))
                    << entry.toStdString();
            }
        }
    }
}

TEST(RegexErrorMessageTest, ShowsTextAndPatternUnderTheProgramTitle) {
    // Must exist before the call, which is given no place to report to; the message is then read
    // back from it.
    test::ScriptedMessages messages;
    ShowRegexErrorMessage(u"(unclosed"_s);
    ASSERT_EQ(messages.shown.size(), 1);
    // The pattern follows the Japanese text after a blank line, exactly as typed, so that the user
    // can see what to correct.
    EXPECT_EQ(messages.shown[0].text,
              u"正規表現でエラーが発生しました。記述方法を変更して下さい。\n\n(unclosed"_s);
    EXPECT_EQ(messages.shown[0].title, u"Quarrix"_s);
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
}

} // namespace
} // namespace quarrix
