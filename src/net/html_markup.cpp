#include "net/html_markup.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <memory>

namespace quarrix {
namespace {

const char* name(const xmlNode* node) {
    return reinterpret_cast<const char*>(node->name);
}

bool isOneOf(const char* tag, std::initializer_list<const char*> names) {
    for (const char* candidate : names)
        if (qstricmp(tag, candidate) == 0)
            return true;
    return false;
}

bool isVoidElement(const char* tag) {
    return isOneOf(tag,
                   {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr",
                    "img", "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

bool holdsRawText(const char* tag) {
    return isOneOf(tag, {"script", "style", "xmp", "iframe", "noembed", "noframes", "plaintext"});
}

void appendEscaped(QByteArray& out, const xmlChar* text, bool inAttribute) {
    if (!text)
        return;
    for (const char* c = reinterpret_cast<const char*>(text); *c; ++c) {
        switch (*c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += inAttribute ? "<" : "&lt;";
            break;
        case '>':
            out += inAttribute ? ">" : "&gt;";
            break;
        case '"':
            out += inAttribute ? "&quot;" : "\"";
            break;
        case '\xC2':
            // A no-break space is written as the entity it is normally typed as.
            if (c[1] == '\xA0') {
                out += "&nbsp;";
                ++c;
                break;
            }
            [[fallthrough]];
        default:
            out += *c;
        }
    }
}

void writeNode(QByteArray& out, const xmlNode* node, bool rawText);

void writeChildren(QByteArray& out, const xmlNode* parent, bool rawText) {
    for (const xmlNode* child = parent->children; child; child = child->next)
        writeNode(out, child, rawText);
}

void writeElement(QByteArray& out, const xmlNode* element) {
    out += '<';
    out += name(element);
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        out += ' ';
        out += reinterpret_cast<const char*>(attribute->name);
        if (!attribute->children)
            continue; // an attribute written without a value
        std::unique_ptr<xmlChar, void (*)(void*)> value(
            xmlNodeListGetString(element->doc, attribute->children, 1), xmlFree);
        out += "=\"";
        appendEscaped(out, value.get(), true);
        out += '"';
    }
    out += '>';
    if (isVoidElement(name(element)))
        return;
    writeChildren(out, element, holdsRawText(name(element)));
    out += "</";
    out += name(element);
    out += '>';
}

void writeNode(QByteArray& out, const xmlNode* node, bool rawText) {
    switch (node->type) {
    case XML_ELEMENT_NODE:
        writeElement(out, node);
        break;
    case XML_TEXT_NODE:
        if (rawText)
            out += reinterpret_cast<const char*>(node->content);
        else
            appendEscaped(out, node->content, false);
        break;
    case XML_CDATA_SECTION_NODE:
        out += reinterpret_cast<const char*>(node->content);
        break;
    case XML_COMMENT_NODE:
        out += "<!--";
        out += reinterpret_cast<const char*>(node->content);
        out += "-->";
        break;
    default:
        break;
    }
}

} // namespace

QString HtmlDocumentInnerMarkup(const QString& page) {
    // The parser takes a NUL for the end of the page; the other routes drop it from links.
    const QByteArray utf8 = QString(page).remove(QChar(0)).toUtf8();
    // The text is decoded already: charset hints inside the page must not decode it again.
    const int options = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                        HTML_PARSE_RECOVER | HTML_PARSE_IGNORE_ENC;
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> document(
        htmlReadMemory(utf8.constData(), static_cast<int>(utf8.size()), nullptr, "UTF-8", options),
        xmlFreeDoc);
    if (!document)
        return {};
    const xmlNode* root = xmlDocGetRootElement(document.get());
    if (!root)
        return {};
    QByteArray out;
    out.reserve(utf8.size() + utf8.size() / 8);
    writeChildren(out, root, false);
    return QString::fromUtf8(out);
}

} // namespace quarrix
