#pragma once
// Address arithmetic on plain text: addresses are never parsed into parts, every step is a search,
// a cut or a replacement. Lengths and positions count UTF-16 code units.
#include <QString>
#include <optional>

namespace quarrix {

// The directory part of an address, without a trailing "/"; a query is cut at its last "?".
QString DirectoryOf(const QString& address);

// The href of the page's first double-quoted base element, else the directory of its address.
QString PageBaseAddress(const QString& pageText, const QString& pageAddress);
// The same in two steps, so that a page read more than once is searched once: the href as the
// element has it ("" without one), then the base address it gives.
QString PageBaseElement(const QString& pageText);
QString PageBaseAddressOf(const QString& baseElement, const QString& pageAddress);

// "scheme://host" of an address, "" when it has no "://".
QString SchemeAndHost(const QString& address);

// A link made absolute against a base; one level of "../" is collapsed, "/./" removed, and no
// "../" steps above the host's root.
QString ResolveLink(const QString& base, const QString& link);

// True for an address with a scheme but no host ("http://", "http:///x"): no server to ask.
bool NamesNoHost(const QString& address);

// A local path joined below a folder, with "/" separators; drive and "//server" paths stand alone.
QString JoinLocalPath(const QString& folder, const QString& path);

// The directory of a file address below the directory of the first root, else of the second root,
// beginning with "/", empty for a file in the root's own directory; none when below neither.
std::optional<QString> FolderBelowRoots(const QString& fileAddress, const QString& firstRoot,
                                        const QString& secondRoot);

// The directory of a file address below the directory of the first root, else of the second root,
// beginning with "/" (or empty); "" when below neither.
QString RelativeFolder(const QString& fileAddress, const QString& firstRoot,
                       const QString& secondRoot);

// Whether a child-page link found on a page stays within the crawl's root.
bool ChildPageInScope(const QString& rootBase, const QString& pageDirectory, const QString& link);

// Whether a file link stays within the crawl's root.
bool FileLinkInScope(const QString& rootBase, const QString& link);

} // namespace quarrix
