// Page bytes to save paths, the way a crawl and a download take them: the first line is where the
// page was found below the root (a child page's or a redirect's address, as hostile as the rest),
// the rest is the page. Every file link, and every file of every child page, must be saved in the
// save folder.
#include "core/program_folder.h"
#include "core/text_file.h"
#include "crawl/file_list_row.h"
#include "crawl/link_extraction.h"
#include "crawl/regex_operations.h"
#include "crawl/url_resolution.h"
#include "support/save_path_property.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace quarrix;

const QString kRootUrl = QStringLiteral("http://h.example/a/index.html");
const QString kSaveRoot = QStringLiteral("/nonexistent-quarrix-fuzz/save");
const QString kChildPattern = QStringLiteral("(?:href|url|src)=[\"']?(.+?)[\"' >]");

void check(const QString& url, const QString& rootBase) {
    const QString fault = test::SavePathFault(url, kSaveRoot, kSaveRoot, rootBase, kRootUrl);
    if (fault.isEmpty())
        return;
    std::fprintf(stderr, "save path escapes for %s: %s\n", url.toUtf8().constData(),
                 fault.toUtf8().constData());
    std::abort();
}

// A file link as the crawl lists it and the download resolves it.
void checkFileLink(const QString& link, const QString& base, const QString& pageAddress) {
    const QString written = QString(link).remove(u'\\');
    const QString absolute = ResolveLink(base, written);
    const FileListRow row =
        CrawlFileRow(QStringLiteral("-"), kNoFileSize, written, base, pageAddress, absolute);
    // The row keeps its fields compactly; each comes back as the page gave it.
    if (row[FileRowLink] != written || row[FileRowBase] != base ||
        row[FileRowPage] != pageAddress || row[FileRowAbsolute] != absolute) {
        std::fprintf(stderr, "row changed its fields for %s\n", written.toUtf8().constData());
        std::abort();
    }
    const QString url = FileUrlOf(row, kRootUrl);
    if (!url.contains(u'/'))
        return;
    check(url, DirectoryOf(kRootUrl));
    check(url, QString());
}

QStringList candidates(const QString& tag, const QString& pattern) {
    try {
        return TagCandidates(tag, pattern);
    } catch (const RegexError&) {
        return {};
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        SetProgramFolderOverride(QStringLiteral("/nonexistent-quarrix-fuzz/program"));
        return true;
    }();
    (void)ready;
    if (size > 64 * 1024)
        return 0;
    const QString input =
        DecodeFileText(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    const qsizetype lineEnd = input.indexOf(u'\n');
    const QString where = lineEnd < 0 ? input : input.left(lineEnd);
    const QString page = lineEnd < 0 ? QString() : input.mid(lineEnd + 1);
    const QString pageAddress = ResolveLink(DirectoryOf(kRootUrl), where);
    const QString base = PageBaseAddress(page, pageAddress);
    const QString filePattern = EffectiveFilePattern(QStringLiteral(".mp3"));
    for (const QString& tag : PageTags(page)) {
        for (const QString& candidate : candidates(tag, filePattern))
            if (const auto link = CleanFileLink(candidate))
                checkFileLink(*link, base, pageAddress);
        // A child page's own files take the child's address as their base.
        for (const QString& candidate : candidates(tag, kChildPattern))
            if (const auto child = CleanChildLink(candidate)) {
                const QString childAddress = ResolveLink(base, *child);
                checkFileLink(QStringLiteral("f.mp3"), DirectoryOf(childAddress), childAddress);
            }
    }
    return 0;
}
