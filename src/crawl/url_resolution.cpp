#include "crawl/url_resolution.h"

#include "core/quotes.h"
#include "core/space_trim.h"
#include "crawl/regex_operations.h"
#include "net/link_text.h"

namespace quarrix {
namespace {

// Collapses one "segment/../": the leftmost such pair, replaced wherever that same text recurs.
QString collapseOneParentStep(QString path) {
    if (path.contains(QStringLiteral("/../"))) {
        const QString step = RegexFirst(path, QStringLiteral("(/[^/]+/\\.\\./)"));
        if (!step.isEmpty()) {
            path.replace(step, QStringLiteral("/"));
        }
    }
    return path;
}

// Where the path of an address begins: after "scheme://host", 0 for an address without a host.
qsizetype hostEnd(const QString& address) {
    const qsizetype scheme = address.indexOf(QStringLiteral("://"));
    if (scheme < 0)
        return 0;
    const qsizetype slash = address.indexOf(u'/', scheme + 3);
    return slash < 0 ? address.size() : slash;
}

// Above a host's root there is nothing: "/../x" is "/x", as browsers take it.
QString withoutStepsAboveRoot(QString path) {
    while (path.startsWith(QStringLiteral("/../")))
        path.remove(0, 3);
    if (path == QStringLiteral("/..") || path == QStringLiteral("/."))
        path = QStringLiteral("/");
    return path;
}

} // namespace

QString DirectoryOf(const QString& address) {
    QString scheme;
    QString rest = address;
    // The scheme is set aside so that its slashes are not taken for the start of a path.
    if (const qsizetype p = address.indexOf(QStringLiteral("://")); p >= 0) {
        scheme = address.left(p + 3);
        rest = address.mid(p + 3);
    }
    if (const qsizetype query = rest.lastIndexOf(u'?'); query >= 0) {
        rest.truncate(query);
    }
    const qsizetype dot = rest.lastIndexOf(u'.');
    const qsizetype slash = rest.lastIndexOf(u'/');
    QString result;
    if (slash >= 0) {
        result = scheme + (slash < dot ? rest.left(slash + 1) : rest);
    } else if (dot >= 0) {
        // A bare host name keeps its dots; a bare file name has no directory.
        result = scheme.endsWith(QStringLiteral("://")) ? scheme + rest : QString();
    } else {
        result = scheme + rest;
    }
    if (result.endsWith(u'/')) {
        result.chop(1);
    }
    return result;
}

QString PageBaseAddress(const QString& pageText, const QString& pageAddress) {
    return PageBaseAddressOf(PageBaseElement(pageText), pageAddress);
}

QString PageBaseElement(const QString& pageText) {
    return LinkText(RegexFirst(pageText, QStringLiteral("<base href=\\x22(.+?)\\x22.*?>")));
}

QString PageBaseAddressOf(const QString& baseElement, const QString& pageAddress) {
    const QString base = baseElement.isEmpty() ? DirectoryOf(pageAddress) : baseElement;
    return StripQuotes(TrimSpaces(base), false);
}

QString SchemeAndHost(const QString& address) {
    const qsizetype p = address.indexOf(QStringLiteral("://"));
    if (p < 0) {
        return QString();
    }
    const qsizetype q = address.indexOf(u'/', p + 3);
    return q < 0 ? address : address.left(q);
}

QString ResolveLink(const QString& base, const QString& link) {
    const QString b = TrimSpaces(StripQuotes(base, false));
    const QString l = TrimSpaces(StripQuotes(link, false));
    QString result;
    if (l.startsWith(QStringLiteral("http://")) || l.startsWith(QStringLiteral("https://"))) {
        result = l;
    } else if (l.startsWith(QStringLiteral("//"))) {
        // Borrows the base's scheme; without one the link stays as it is.
        result = b.left(b.indexOf(u':') + 1) + l;
    } else if (l.startsWith(u'/')) {
        QString host = SchemeAndHost(b);
        if (host.endsWith(u'/')) {
            host.chop(1);
        }
        result = host + l;
    } else if (b.endsWith(u'/')) {
        result = b + l;
    } else {
        result = b + u'/' + l;
    }
    // The dot segments are the path's: a host is never a segment that "../" takes back.
    const qsizetype pathStart = hostEnd(result);
    // Most links have no dot segment: every step below starts at a "/.".
    if (!QStringView(result).mid(pathStart).contains(u"/."))
        return result;
    QString path = collapseOneParentStep(result.mid(pathStart));
    path.replace(QStringLiteral("/./"), QStringLiteral("/"));
    if (pathStart > 0)
        path = withoutStepsAboveRoot(std::move(path));
    result.truncate(pathStart);
    return result + path;
}

bool NamesNoHost(const QString& address) {
    const qsizetype scheme = address.indexOf(QStringLiteral("://"));
    return scheme >= 0 && hostEnd(address) == scheme + 3;
}

QString JoinLocalPath(const QString& folder, const QString& path) {
    const QString f = StripQuotes(QString(folder).replace(u'\\', u'/'), false);
    const QString p = StripQuotes(QString(path).replace(u'\\', u'/'), false);
    QString result;
    // A path with a drive letter, such as "C:/x", or a leading "//" is already absolute and
    // replaces the folder. Backslashes were turned round first, so these tests see one kind of
    // slash.
    if (p.mid(1, 2) == QStringLiteral(":/") || p.startsWith(QStringLiteral("//"))) {
        result = p;
    } else if (f.endsWith(u'/')) {
        result = (p.startsWith(u'/') ? f.chopped(1) : f) + p;
    } else {
        result = p.startsWith(u'/') ? f + p : f + u'/' + p;
    }
    return collapseOneParentStep(result);
}

std::optional<QString> FolderBelowRoots(const QString& fileAddress, const QString& firstRoot,
                                        const QString& secondRoot) {
    const QString directory = DirectoryOf(fileAddress);
    for (const QString* root : {&firstRoot, &secondRoot}) {
        const QString rootDirectory = DirectoryOf(*root);
        // An empty root would claim every address and hand back a whole URL as a folder name.
        if (!rootDirectory.isEmpty() && directory.startsWith(rootDirectory)) {
            return directory.mid(rootDirectory.size());
        }
    }
    return std::nullopt;
}

QString RelativeFolder(const QString& fileAddress, const QString& firstRoot,
                       const QString& secondRoot) {
    // Merges the two cases: "" stands both for a file directly in a root and for one below
    // neither.
    return FolderBelowRoots(fileAddress, firstRoot, secondRoot).value_or(QString());
}

bool ChildPageInScope(const QString& rootBase, const QString& pageDirectory, const QString& link) {
    return rootBase.contains(pageDirectory) || link.contains(rootBase) ||
           !link.contains(QStringLiteral("://"));
}

bool FileLinkInScope(const QString& rootBase, const QString& link) {
    // A link without this prefix, such as "img/a.jpg", is accepted without looking at the root.
    if (link.left(4).compare(QStringLiteral("http"), Qt::CaseInsensitive) != 0) {
        return true;
    }
    return rootBase.contains(DirectoryOf(link), Qt::CaseInsensitive);
}

} // namespace quarrix
