#pragma once
// One file-list generation in progress: the crawl from the root page down to the chosen depth,
// children before the page that links to them, and the rows it adds to the file list. It lives
// for one generation, with the settings the row had when it started.
#include "core/date_value.h"
#include "crawl/file_header_queue.h"
#include "crawl/file_list.h"
#include "crawl/page_cache.h"
#include "crawl/suffix_index.h"
#include "crawl/text_digest_set.h"
#include "sitelist/site_settings.h"

#include <QElapsedTimer>
#include <QSet>
#include <QString>
#include <deque>
#include <exception>
#include <optional>
#include <vector>

namespace quarrix {

// A page scheduled for processing, with where its link was found.
struct PageEntry {
    QString link;          // the link as written on the referring page
    QString baseDirectory; // the base directory of the referring page
    QString referrer;      // the address of the referring page
    QString address;       // the absolute address of this page
};

class SiteCrawl {
public:
    SiteCrawl(const SiteSettings& site, FileList& fileList, ListMode mode, DateValue now);
    // The count the last page left is shown, however the generation ends.
    ~SiteCrawl();
    SiteCrawl(const SiteCrawl&) = delete;
    SiteCrawl& operator=(const SiteCrawl&) = delete;

    // The root base is the address links on the root page are taken against; the root pages stay
    // fetched for the whole generation.
    void setRootBase(const QString& rootBase, const QString& rootUrl);
    const QString& rootBase() const { return rootBase_; }
    PageCache& pages() { return pages_; }

    // The entry of the root page itself.
    PageEntry seedEntry() const;

    // Reads one page's child links and goes down into each new one before processing it. Problems
    // with the page are shown with its address; always 0.
    int CrawlPage(const QString& pageAddress, int level);
    // Lists the page itself (child-page mode) or its files: 0, or -1 when its files could not be
    // read.
    int ProcessPage(const PageEntry& entry);
    // Adds a row for every new file the file pattern finds on the page: the number of file rows
    // of the whole generation so far, or -1 when the page cannot be fetched, the user cancels or
    // the pattern is invalid.
    int ExtractFiles(const QString& pageAddress);

    // Lists the files still waiting for their servers' answers, in link order: false when the
    // user cancels.
    bool finishFiles();

    // Files passed over because a file of the same name was listed before (folders not mirrored).
    qsizetype hiddenDuplicates() const { return hiddenAddresses_.size(); }

    // Lets pending events run, handing the view what has gathered in the file list now and then.
    void letEventsRun();

    // A pattern could not be applied on some page: the list lacks what it would have found.
    bool patternFailed() const { return patternFailed_; }

private:
    // A candidate child link of a page, cleaned, resolved and tested against the root.
    struct ChildLink {
        qsizetype tag = 0;
        QString link;
        QString address;
        bool followed = false; // a page link within scope
    };
    struct ChildLinks {
        std::vector<ChildLink> links;
        qsizetype tagCount = 0;
        std::exception_ptr failure; // the sub-URL pattern failed on the tag after the last link
    };
    // A page whose links the crawl is going through. Its children are asked for ahead in their
    // order once the deeper pages' are; what it asked for and did not use goes when it is done.
    struct Frame {
        const ChildLinks* children = nullptr;
        int level = 0;   // its children's
        size_t next = 0; // the first child not looked at for asking ahead
        std::vector<std::pair<size_t, QString>> asked; // child and address, in order
    };
    class FrameScope;

    bool cancelled() const;
    int crawlLinks(const QString& pageAddress, int level);
    // Each followed link's page is noted as found on `pageAddress`.
    ChildLinks readChildLinks(const FetchedPage& page, const QString& pageDirectory,
                              const QString& pageAddress);
    // Asks ahead for the pages the crawl will fetch next, deepest page's children first.
    void fetchAhead();
    // Whether the crawl fetches a child page of this level: for its links, or for its files.
    bool fetchesChildAt(int level) const;
    // Makes room for a nearer page: the last page asked ahead by a frame below `frame` goes, to be
    // asked again when its turn is nearer. False when there is none.
    bool dropFartherThan(size_t frame);
    // The base the page's file links are taken against.
    QString fileBase(const FetchedPage& page, const QString& pageAddress) const;
    // A file link that may give a row, once its server has answered.
    struct FileCandidate {
        QString link;          // cleaned
        QString address;       // resolved against the page's base: the headers are asked for it
        QString listed;        // the link as its row holds it, without backslashes
        QString listedAddress; // the row's address
    };
    std::optional<FileCandidate> fileCandidate(const QString& candidate, const QString& base);
    // Whether a file is listed already: the same address when folders are mirrored, else a link
    // that ends with this one (the name would be taken in the one save folder).
    bool isRepeat(const FileCandidate& file);
    void markListed(const FileCandidate& file);
    // The row of a file whose headers are in; none for a repeat or a file the date filter drops.
    // A file asked about, with the page it was found on.
    struct AskedFile {
        FileCandidate file;
        QString base;
        QString pageAddress;
    };
    // Lists the files whose answers are in, in order, while more than a few are out; with `all`,
    // waits for every answer. False when the user cancels.
    bool listAnswered(bool all);
    std::optional<FileListRow> fileRow(const FileCandidate& file, const FileHeaders& headers,
                                       const QString& base, const QString& pageAddress);
    void addRow(FileListRow row);
    // The count of rows is shown with the view's next batch, not once per page.
    void showCount(const QString& count) { shownCount_ = count; }
    void applyShownCount();

    const SiteSettings site_;
    FileList& fileList_;
    const ListMode mode_;
    const DateValue now_;
    const QString subPattern_; // read once, at the start
    QString rootBase_;
    SuffixIndex visitedPages_;      // absolute addresses of the pages scheduled so far
    SuffixIndex listedLinks_;       // file links as the rows hold them, without mirrored folders
    TextDigestSet listedAddresses_; // absolute addresses of the rows, case-folded
    TextDigestSet hiddenAddresses_; // files not listed because a listed one took their name
    int listedRows_ = 0;
    bool patternFailed_ = false;
    // Pages and header queries to one server share its place.
    ServerShare share_;
    PageCache pages_;
    // The servers are asked about the files of several pages at once.
    FileHeaderQueue headers_;
    std::deque<AskedFile> asked_;
    std::vector<Frame> frames_; // the pages from the root down to the one being crawled
    bool fetchingAhead_ = false;
    QElapsedTimer sinceFlush_;
    std::optional<QString> shownCount_;
};

} // namespace quarrix
