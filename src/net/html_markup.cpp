#include "net/html_markup.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/parser.h>

#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace quarrix {
namespace {

const char* text(const xmlChar* value) {
    return reinterpret_cast<const char*>(value);
}

// Element names are short and few: a name is compared by its length first.
template <size_t N> bool isOneOf(const char* tag, const std::array<std::string_view, N>& names) {
    const std::string_view name(tag);
    for (const std::string_view candidate : names)
        if (candidate.size() == name.size() && qstrnicmp(tag, candidate.data(), name.size()) == 0)
            return true;
    return false;
}

bool isVoidElement(const char* tag) {
    static constexpr std::array<std::string_view, 18> kVoid{
        "area", "base",  "basefont", "bgsound", "br",   "col",   "embed",  "frame", "hr",
        "img",  "input", "keygen",   "link",    "meta", "param", "source", "track", "wbr"};
    return isOneOf(tag, kVoid);
}

bool holdsRawText(const char* tag) {
    static constexpr std::array<std::string_view, 7> kRaw{
        "script", "style", "xmp", "iframe", "noembed", "noframes", "plaintext"};
    return isOneOf(tag, kRaw);
}

// The entity a character is written as, or null for the character itself.
const char* escapeOf(const char* c, const char* end, bool inAttribute) {
    switch (*c) {
    case '&':
        return "&amp;";
    case '<':
        return inAttribute ? nullptr : "&lt;";
    case '>':
        return inAttribute ? nullptr : "&gt;";
    case '"':
        return inAttribute ? "&quot;" : nullptr;
    case '\xC2':
        // A no-break space is written as the entity it is normally typed as.
        return c + 1 < end && c[1] == '\xA0' ? "&nbsp;" : nullptr;
    default:
        return nullptr;
    }
}

void appendEscaped(QByteArray& out, const char* text, size_t length, bool inAttribute) {
    const char* const end = text + length;
    const char* plain = text; // the start of the characters not yet written
    for (const char* c = text; c < end; ++c) {
        const char* entity = escapeOf(c, end, inAttribute);
        if (!entity)
            continue;
        out.append(plain, c - plain);
        out += entity;
        if (*c == '\xC2')
            ++c;
        plain = c + 1;
    }
    out.append(plain, end - plain);
}

// The markup is written as the parser reports it, without building the document's tree: a tree
// of a page with a million links would take many times the page's own size.
struct Writer {
    QByteArray out;
    int depth = 0;             // open elements, the html element included
    bool insideHtml = false;   // between the html element's start and end
    bool seenHtml = false;     // markup after the end reopens html, written as an element
    bool htmlWritten = false;  // the html element now open is such a reopened one
    std::vector<bool> rawText; // per open element below html: whether it holds raw text
    // Runs now and then while a long page is parsed, so pending window events get their turn.
    const std::function<void()>* betweenElements = nullptr;
    // Asked at the same points: true stops the parse.
    const std::function<bool()>* cancelled = nullptr;
    bool stopped = false;
    unsigned elementsSincePause = 0;
};

// Often enough that a page of 200,000 links never holds the window for long; rarely enough to cost
// nothing on an ordinary page.
constexpr unsigned kElementsPerPause = 256;

Writer& writerOf(void* context) {
    return *static_cast<Writer*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void startElement(void* context, const xmlChar* tag, const xmlChar** attributes) {
    Writer& w = writerOf(context);
    if (++w.elementsSincePause >= kElementsPerPause) {
        w.elementsSincePause = 0;
        if (w.betweenElements)
            (*w.betweenElements)();
        if (w.cancelled && !w.stopped && (*w.cancelled)()) {
            w.stopped = true;
            xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
        }
    }
    ++w.depth;
    if (!w.insideHtml) {
        if (w.depth != 1 || qstricmp(text(tag), "html") != 0)
            return;
        w.insideHtml = true;
        w.htmlWritten = w.seenHtml;
        w.seenHtml = true;
        if (!w.htmlWritten)
            return;
    }
    w.out += '<';
    w.out += text(tag);
    for (const xmlChar** a = attributes; a && a[0]; a += 2) {
        w.out += ' ';
        w.out += text(a[0]);
        // A bare boolean attribute stands for its own name, as in the document's tree.
        const xmlChar* value = a[1] ? a[1] : htmlIsBooleanAttr(a[0]) ? a[0] : nullptr;
        if (!value)
            continue; // an attribute written without a value
        w.out += "=\"";
        appendEscaped(w.out, text(value), qstrlen(text(value)), true);
        w.out += '"';
    }
    w.out += '>';
    w.rawText.push_back(holdsRawText(text(tag)));
}

void endElement(void* context, const xmlChar* tag) {
    Writer& w = writerOf(context);
    --w.depth;
    if (!w.insideHtml)
        return;
    if (!w.rawText.empty() && (w.depth > 0 || w.htmlWritten))
        w.rawText.pop_back();
    if (w.depth == 0) {
        w.insideHtml = false;
        if (!w.htmlWritten)
            return;
    }
    if (isVoidElement(text(tag)))
        return;
    w.out += "</";
    w.out += text(tag);
    w.out += '>';
}

void characters(void* context, const xmlChar* chars, int length) {
    Writer& w = writerOf(context);
    if (!w.insideHtml)
        return;
    if (!w.rawText.empty() && w.rawText.back()) {
        w.out.append(text(chars), length);
        return;
    }
    appendEscaped(w.out, text(chars), size_t(length), false);
}

void rawBlock(void* context, const xmlChar* chars, int length) {
    Writer& w = writerOf(context);
    if (w.insideHtml)
        w.out.append(text(chars), length);
}

void comment(void* context, const xmlChar* value) {
    Writer& w = writerOf(context);
    if (!w.insideHtml)
        return;
    w.out += "<!--";
    w.out += text(value);
    w.out += "-->";
}

QString innerMarkup(QByteArray utf8, const std::function<void()>& betweenChunks,
                    const std::function<bool()>& cancelled) {
    // Each pass over a page of megabytes takes its milliseconds; events run between them.
    if (betweenChunks)
        betweenChunks();
    std::unique_ptr<xmlParserCtxt, void (*)(htmlParserCtxtPtr)> parser(htmlNewParserCtxt(),
                                                                       htmlFreeParserCtxt);
    if (!parser)
        return {};
    htmlSAXHandler handler{};
    handler.startElement = startElement;
    handler.endElement = endElement;
    handler.characters = characters;
    handler.cdataBlock = rawBlock;
    handler.comment = comment;
    *parser->sax = handler;
    Writer writer;
    writer.out.reserve(utf8.size() + utf8.size() / 8);
    parser->_private = &writer;
    if (betweenChunks)
        writer.betweenElements = &betweenChunks;
    if (cancelled)
        writer.cancelled = &cancelled;
    // The text is decoded already: charset hints inside the page must not decode it again.
    const int options = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_RECOVER | HTML_PARSE_IGNORE_ENC;
    htmlCtxtReadMemory(parser.get(), utf8.constData(), static_cast<int>(utf8.size()), nullptr,
                       "UTF-8", options);
    // The parser's copies of the page, and the page, go before the markup is made.
    parser.reset();
    utf8 = QByteArray();
    if (writer.stopped)
        return {};
    if (betweenChunks)
        betweenChunks();
    return QString::fromUtf8(std::exchange(writer.out, QByteArray()));
}

} // namespace

void PrepareHtmlMarkupThreads() {
    xmlInitParser();
}

QString HtmlDocumentInnerMarkup(QString page, const std::function<void()>& betweenChunks,
                                const std::function<bool()>& cancelled) {
    // The parser takes a NUL for the end of the page; the other routes drop it from links.
    QByteArray utf8 = page.remove(QChar(0)).toUtf8();
    page = QString();
    // Made room for three bytes a character.
    utf8.squeeze();
    return innerMarkup(std::move(utf8), betweenChunks, cancelled);
}

QString HtmlDocumentInnerMarkupOfUtf8(QByteArray page, const std::function<void()>& betweenChunks,
                                      const std::function<bool()>& cancelled) {
    if (page.contains('\0'))
        page.removeIf([](char c) { return c == '\0'; });
    return innerMarkup(std::move(page), betweenChunks, cancelled);
}

} // namespace quarrix
