#include "crawl/site_crawl.h"

#include "core/debug_mode.h"
#include "core/message_port.h"
#include "core/numeric_value.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "core/space_trim.h"
#include "core/transfer_parallelism.h"
#include "core/yield_port.h"
#include "crawl/file_list_row.h"
#include "crawl/link_extraction.h"
#include "crawl/modified_date.h"
#include "crawl/regex_operations.h"
#include "crawl/url_resolution.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <exception>
#include <utility>

namespace quarrix {
namespace {

// How often a running generation hands the view its new rows and progress: often enough to
// watch, seldom enough that a list of 100,000 rows is not repainted 100,000 times.
constexpr qint64 kViewIntervalMs = 100;

// A page of a million links holds millions of tags; most match no pattern, and their loop lets
// events run now and then all the same.
constexpr qsizetype kTagsBetweenEvents = 256;

// 0 is the header query's own default time-out.
constexpr int kHeaderTimeout = 0;
// How far the header queries may run ahead of the row listed next, per query under way.
constexpr qsizetype kCandidatesAheadPerQuery = 4;

// A file link as its row holds it: without backslashes. The repeat test compares this form, or a
// link holding one would be listed, and fetched, once for each time it is found.
QString linkAsListed(const QString& link) {
    return QString(link).remove(u'\\');
}

void showPageError(const QString& pageAddress) {
    messagePort().show(pageAddress, QStringLiteral("エラー発生"), MessageButtons::Ok,
                       MessageIcon::Critical);
}

// A link that resolves to no host has no page to ask for: it is passed over, not reported in a
// box, and the page's other links go on.
bool namesNoHost(const QString& link, const QString& address) {
    if (!NamesNoHost(address))
        return false;
    if (DebugMode())
        std::fprintf(stderr, "passed over a link without a host: %s -> %s\n",
                     link.toLocal8Bit().constData(), address.toLocal8Bit().constData());
    return true;
}

bool endsWithExactly(const QString& address, const QString& extension) {
    const qsizetype dot = address.lastIndexOf(u'.');
    return dot >= 0 && QStringView(address).mid(dot) == extension;
}

} // namespace

// Pops its frame however the page's crawl ends; what the page asked for ahead and the crawl did
// not fetch is no longer known to be wanted.
class SiteCrawl::FrameScope {
public:
    FrameScope(SiteCrawl& crawl, const ChildLinks& children, int level) : crawl_(crawl) {
        crawl_.frames_.push_back(Frame{&children, level, 0, {}});
        index_ = crawl_.frames_.size() - 1;
    }
    ~FrameScope() {
        for (const auto& [child, address] : crawl_.frames_.back().asked)
            crawl_.pages_.dropAhead(address);
        crawl_.frames_.pop_back();
    }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

    // The child being crawled now: it and those before it are not asked for from here.
    void at(size_t child) {
        Frame& frame = crawl_.frames_[index_];
        frame.next = std::max(frame.next, child + 1);
    }

private:
    SiteCrawl& crawl_;
    size_t index_ = 0;
};

SiteCrawl::SiteCrawl(const SiteSettings& site, FileList& fileList, ListMode mode, DateValue now)
    : site_(site), fileList_(fileList), mode_(mode), now_(now), subPattern_(site.subPattern),
      pages_(share_), headers_(kHeaderTimeout, share_) {
    // The header queries take their turns at the server while the crawl waits for a page.
    pages_.setWhileWaiting([this] {
        headers_.frontReady();
        fetchAhead();
    });
}

SiteCrawl::~SiteCrawl() {
    applyShownCount();
}

void SiteCrawl::applyShownCount() {
    if (shownCount_)
        fileList_.lblUrl_All_Cnt.setCaption(*std::exchange(shownCount_, std::nullopt));
}

void SiteCrawl::setRootBase(const QString& rootBase, const QString& rootUrl) {
    rootBase_ = rootBase;
    pages_.keep(rootUrl);
    pages_.keep(rootBase);
}

PageEntry SiteCrawl::seedEntry() const {
    return PageEntry{rootBase_, DirectoryOf(rootBase_), QString(), rootBase_};
}

bool SiteCrawl::cancelled() const {
    return runState().CancelRequested;
}

void SiteCrawl::letEventsRun() {
    if (!sinceFlush_.isValid() || sinceFlush_.elapsed() >= kViewIntervalMs) {
        applyShownCount();
        fileList_.lstUrl_All.flushChanges();
        runStatus().notify();
        sinceFlush_.start();
    }
    yieldPort().yieldStep();
}

int SiteCrawl::CrawlPage(const QString& pageAddress, int level) {
    int result = 0;
    if (DebugMode()) {
        result = crawlLinks(pageAddress, level);
    } else {
        try {
            result = crawlLinks(pageAddress, level);
        } catch (const RegexError&) {
            patternFailed_ = true;
            result = -1;
        } catch (const std::exception&) {
            result = -1;
        }
    }
    // An unreadable page and an invalid sub-URL pattern alike end this page's crawl.
    if (result < 0)
        showPageError(pageAddress);
    return 0;
}

int SiteCrawl::crawlLinks(const QString& pageAddress, int level) {
    if (subPattern_.isEmpty()) {
        // Without child links the root is processed once more; its files are listed already.
        const QString directory = DirectoryOf(PageBaseAddress(rootBase_, rootBase_));
        const PageEntry entry{pageAddress, directory, pageAddress,
                              ResolveLink(directory, pageAddress)};
        return ProcessPage(entry) < 0 ? -1 : 0;
    }
    ++level;
    if (site_.depth < level)
        return 0;
    const std::shared_ptr<const FetchedPage> page = pages_.fetch(pageAddress);
    if (page->result < 0)
        return -1;
    RunStatus& status = runStatus();
    status.progressVisible = true;
    const QString pageDirectory = DirectoryOf(PageBaseAddressOf(page->baseElement(), pageAddress));
    const ChildLinks children = readChildLinks(*page, pageDirectory, pageAddress);
    FrameScope frame(*this, children, level);
    fetchAhead();
    for (size_t j = 0; j < children.links.size(); ++j) {
        const ChildLink& child = children.links[j];
        frame.at(j);
        letEventsRun();
        if (cancelled())
            return 0;
        if (!child.followed || visitedPages_.anyEndsWith(child.address))
            continue;
        visitedPages_.add(child.address);
        // Once per page gone into, not per link: most links are repeats, and asking costs a look
        // at every page asked ahead.
        fetchAhead();
        if (level == 1) {
            status.overallProgress = double(child.tag) / double(children.tagCount);
            status.lblFile = child.link;
        }
        CrawlPage(child.address, level);
        // A child whose files cannot be read ends this page's links; the parent goes on.
        if (ProcessPage(PageEntry{child.link, pageDirectory, pageAddress, child.address}) < 0)
            return 0;
    }
    // A pattern that fails on some tag ends the page there, after the links of the tags before.
    if (children.failure)
        std::rethrow_exception(children.failure);
    return 0;
}

SiteCrawl::ChildLinks SiteCrawl::readChildLinks(const FetchedPage& page,
                                                const QString& pageDirectory,
                                                const QString& pageAddress) {
    const std::vector<TagSpan>& tags = page.tags();
    ChildLinks children;
    children.tagCount = qsizetype(tags.size());
    const bool onlyInSite = site_.onlyInSite;
    QString tag;
    for (qsizetype i = 0; i < children.tagCount; ++i) {
        if (i % kTagsBetweenEvents == kTagsBetweenEvents - 1)
            letEventsRun();
        QStringList candidates;
        try {
            page.copyTag(tags[size_t(i)], tag);
            candidates = TagCandidates(tag, subPattern_);
        } catch (const std::exception&) {
            children.failure = std::current_exception();
            break;
        }
        for (const QString& candidate : std::as_const(candidates)) {
            ChildLink child;
            child.tag = i;
            if (const std::optional<QString> link = CleanChildLink(candidate)) {
                child.link = *link;
                child.address = ResolveLink(pageDirectory, *link);
                pages_.noteFoundOn(child.address, pageAddress);
                child.followed = !namesNoHost(*link, child.address) &&
                                 (!onlyInSite || ChildPageInScope(rootBase_, pageDirectory, *link));
            }
            children.links.push_back(std::move(child));
        }
    }
    return children;
}

bool SiteCrawl::fetchesChildAt(int level) const {
    return mode_ == ListMode::Files || level + 1 <= site_.depth;
}

void SiteCrawl::fetchAhead() {
    // The pages are fetched in the order the crawl comes to them all the same; asking ahead only
    // has the answers there sooner. A child visited by then is passed over, one visited later
    // (deeper down) takes its answer from here, and one never visited is dropped with its frame.
    if (fetchingAhead_)
        return;
    pages_.readArrived();
    // A page the server refuses below marks the read-ahead as waiting again.
    share_.stopWaiting(ServerShare::Pages);
    if (frames_.empty() || cancelled())
        return;
    fetchingAhead_ = true;
    for (size_t f = frames_.size(); f-- > 0;) {
        Frame& frame = frames_[f];
        if (!fetchesChildAt(frame.level))
            continue;
        const std::vector<ChildLink>& links = frame.children->links;
        for (; frame.next < links.size(); ++frame.next) {
            const ChildLink& child = links[frame.next];
            if (!child.followed || pages_.isKnownOrAsked(child.address) ||
                visitedPages_.anyEndsWith(child.address))
                continue;
            // The deepest page's children come soonest; the pages below it hold less, so that
            // answers taken back for a nearer page are few.
            const bool nearest = f + 1 == frames_.size();
            bool room = pages_.serverHasRoom(child.address);
            while (room && !pages_.holdsRoom(nearest))
                room = nearest && dropFartherThan(f);
            if (!room) {
                fetchingAhead_ = false;
                return;
            }
            pages_.fetchAhead(child.address);
            frame.asked.emplace_back(frame.next, child.address);
        }
    }
    fetchingAhead_ = false;
}

bool SiteCrawl::dropFartherThan(size_t frame) {
    for (size_t f = 0; f < frame; ++f) {
        Frame& below = frames_[f];
        if (below.asked.empty())
            continue;
        const auto [child, address] = below.asked.back();
        below.asked.pop_back();
        pages_.dropAhead(address);
        below.next = std::min(below.next, child);
        return true;
    }
    return false;
}

int SiteCrawl::ProcessPage(const PageEntry& entry) {
    if (mode_ == ListMode::ChildPages) {
        addRow(ChildPageRow(entry.link, entry.baseDirectory, entry.referrer, entry.address));
        showCount(QString::number(fileList_.lstUrl_All.count()));
        letEventsRun();
        return 0;
    }
    letEventsRun();
    if (cancelled())
        return 0;
    const int listed = ExtractFiles(entry.address);
    if (listed >= 0) {
        showCount(QString::number(listed));
        letEventsRun();
        return 0;
    }
    return cancelled() ? 0 : -1;
}

int SiteCrawl::ExtractFiles(const QString& pageAddress) {
    const std::shared_ptr<const FetchedPage> page = pages_.fetch(pageAddress);
    // The page's child links were read before its files: nothing reads it again.
    pages_.forget(pageAddress);
    if (page->result < 0)
        return -1;
    const QString pattern = EffectiveFilePattern(site_.filePattern);
    const std::vector<TagSpan>& tags = page->tags();
    const qsizetype tagCount = qsizetype(tags.size());
    RunStatus& status = runStatus();
    std::optional<QString> base; // read from the page once a tag matches
    QString tag;
    for (qsizetype i = 0; i < tagCount; ++i) {
        if (i % kTagsBetweenEvents == kTagsBetweenEvents - 1)
            letEventsRun();
        QStringList candidates;
        try {
            page->copyTag(tags[size_t(i)], tag);
            candidates = TagCandidates(tag, pattern);
        } catch (const RegexError&) {
            patternFailed_ = true;
            ShowRegexErrorMessage(pattern);
            return -1;
        }
        if (!candidates.isEmpty() && !base)
            base = fileBase(*page, pageAddress);
        for (const QString& candidate : std::as_const(candidates)) {
            letEventsRun();
            if (cancelled())
                return -1;
            std::optional<FileCandidate> file = fileCandidate(candidate, *base);
            if (!file)
                continue;
            if (!site_.askServerDates) {
                if (std::optional<FileListRow> row =
                        fileRow(*file, FileHeaders{}, *base, pageAddress))
                    addRow(std::move(*row));
                continue;
            }
            headers_.push(file->address, pageAddress);
            asked_.push_back(AskedFile{std::move(*file), *base, pageAddress});
            if (!listAnswered(false))
                return -1;
        }
        status.fileProgress = double(i) / double(tagCount);
    }
    // The answers still out are waited for with the next page's: its pages and files are asked
    // for meanwhile, and the rows still come in link order.
    if (!listAnswered(false))
        return -1;
    status.fileProgress = 0;
    return listedRows_;
}

bool SiteCrawl::finishFiles() {
    return listAnswered(true);
}

bool SiteCrawl::listAnswered(bool all) {
    const qsizetype window =
        ParallelTransfers() == 1 ? 1 : qsizetype(ParallelTransfers()) * kCandidatesAheadPerQuery;
    while (!asked_.empty()) {
        if (!headers_.frontReady()) {
            if (!all && qsizetype(asked_.size()) < window)
                return true;
            headers_.step();
            fetchAhead();
            letEventsRun();
            if (cancelled())
                return false;
            continue;
        }
        const AskedFile asked = std::move(asked_.front());
        asked_.pop_front();
        if (std::optional<FileListRow> row =
                fileRow(asked.file, headers_.takeFront(), asked.base, asked.pageAddress))
            addRow(std::move(*row));
    }
    return true;
}

QString SiteCrawl::fileBase(const FetchedPage& page, const QString& pageAddress) const {
    // Without a base element the directory of its address: "" for the page address.
    const QString declared = PageBaseAddressOf(page.baseElement(), QString());
    if (!declared.isEmpty())
        return declared;
    if (!page.finalUrl.isEmpty())
        return DirectoryOf(page.finalUrl);
    // A script's links are written for the page that includes it.
    if (endsWithExactly(pageAddress, QStringLiteral(".js")))
        return DirectoryOf(rootBase_);
    return DirectoryOf(pageAddress);
}

std::optional<SiteCrawl::FileCandidate> SiteCrawl::fileCandidate(const QString& candidate,
                                                                 const QString& base) {
    const std::optional<QString> link = CleanFileLink(candidate);
    if (!link)
        return std::nullopt;
    // The scope test needs no server, so a file outside the root costs no header query. It comes
    // before the repeat test only so that a file outside the root is not counted as hidden.
    if (site_.onlyInSite && !FileLinkInScope(rootBase_, *link))
        return std::nullopt;
    FileCandidate file{*link, ResolveLink(base, *link), linkAsListed(*link), QString()};
    // Without backslashes the address is the one the headers are asked for.
    file.listedAddress =
        file.listed.size() == file.link.size() ? file.address : ResolveLink(base, file.listed);
    if (namesNoHost(file.link, file.address) || isRepeat(file))
        return std::nullopt;
    return file;
}

bool SiteCrawl::isRepeat(const FileCandidate& file) {
    const QString folded = file.listedAddress.toCaseFolded();
    // Mirrored folders keep same-named files apart, so only the same address is a repeat.
    if (site_.treeFolder)
        return listedAddresses_.contains(folded);
    if (!listedLinks_.anyEndsWith(file.listed))
        return false;
    // The name is taken by a file listed before: one folder cannot hold both.
    if (!listedAddresses_.contains(folded))
        hiddenAddresses_.insert(folded);
    return true;
}

void SiteCrawl::markListed(const FileCandidate& file) {
    ++listedRows_;
    const QString folded = file.listedAddress.toCaseFolded();
    hiddenAddresses_.remove(folded);
    listedAddresses_.insert(folded);
    if (!site_.treeFolder)
        listedLinks_.add(file.listed);
}

std::optional<FileListRow> SiteCrawl::fileRow(const FileCandidate& file, const FileHeaders& headers,
                                              const QString& base, const QString& pageAddress) {
    // Files listed while this one was asked about may have made it a repeat.
    if (isRepeat(file))
        return std::nullopt;
    const QString modified =
        ShiftToClockZone(HttpDateText(headers.lastModified), site_.gmtUse, site_.gmtDiff);
    const QString& days = site_.dateDays;
    if (site_.dateFilter && DateFilterHasDays(days) && ModifiedTooOld(modified, now_, days))
        return std::nullopt;
    const QString size = SizeFieldText(TrimSpaces(headers.contentLength));
    markListed(file);
    return CrawlFileRow(modified, size, file.listed, base, pageAddress, file.listedAddress);
}

void SiteCrawl::addRow(FileListRow row) {
    FileListBox& box = fileList_.lstUrl_All;
    box.appendRow(std::move(row));
    box.setListIndex(box.count() - 1);
}

} // namespace quarrix
