#include "net/web_page_sniff.h"

#include "files/file_operations.h"

#include <QStringList>

namespace quarrix {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The bytes match `word` as far as both go, ignoring letter case.
qsizetype matchedLength(QByteArrayView bytes, QByteArrayView word) {
    qsizetype i = 0;
    for (; i < bytes.size() && i < word.size(); ++i) {
        const char c = bytes[i];
        const char lower = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        if (lower != word[i])
            return -1;
    }
    return i;
}

} // namespace

bool NameIsWebPage(const QString& fileName) {
    static const QStringList pageExtensions{QStringLiteral(".htm"),  QStringLiteral(".html"),
                                            QStringLiteral(".php"),  QStringLiteral(".asp"),
                                            QStringLiteral(".aspx"), QStringLiteral(".jsp"),
                                            QStringLiteral(".cgi")};
    const QString extension = ExtensionOf(fileName).toLower();
    return extension.isEmpty() || pageExtensions.contains(extension);
}

bool IsHtmlContentType(const QByteArray& contentType) {
    const QByteArray type = contentType.split(';').constFirst().trimmed().toLower();
    return type == "text/html";
}

BodyStart SniffBodyStart(QByteArrayView firstBytes, bool complete) {
    QByteArrayView bytes = firstBytes;
    static constexpr QByteArrayView kBom("\xEF\xBB\xBF");
    if (bytes.size() < kBom.size() && QByteArrayView(kBom).first(bytes.size()) == bytes &&
        !complete)
        return BodyStart::Undecided;
    if (bytes.startsWith(kBom))
        bytes = bytes.sliced(kBom.size());
    qsizetype start = 0;
    while (start < bytes.size() && isSpace(bytes[start]))
        ++start;
    // Where the bound lies does not hang on how the body came in pieces.
    if (firstBytes.size() - bytes.size() + start >= kMostSniffedBytes)
        return BodyStart::NotWebPage;
    bytes = bytes.sliced(start);
    if (bytes.isEmpty())
        return complete ? BodyStart::NotWebPage : BodyStart::Undecided;
    for (const QByteArrayView word : {QByteArrayView("<!doctype html"), QByteArrayView("<html")}) {
        const qsizetype matched = matchedLength(bytes, word);
        if (matched < 0)
            continue;
        if (matched < word.size())
            return complete ? BodyStart::NotWebPage : BodyStart::Undecided;
        return BodyStart::WebPage;
    }
    return BodyStart::NotWebPage;
}

} // namespace quarrix
