#include "crawl/page_cache.h"

#include "core/run_state.h"
#include "core/transfer_parallelism.h"
#include "core/yield_port.h"
#include "crawl/url_resolution.h"
#include "net/event_pacing.h"
#include "net/http_session.h"
#include "net/page_fetch.h"
#include "net/request_address.h"

#include <algorithm>
#include <utility>

namespace quarrix {
namespace {

// Answers held for later: enough for the crawl to find each next page in, few enough that pages
// asked for and then not wanted cost little.
constexpr size_t kHeldPagesPerShare = 16;
constexpr size_t kFewestHeldPages = 64;
constexpr qsizetype kHeldBytes = 32 * 1024 * 1024;
constexpr int kWaitStepMs = 10;

} // namespace

PageCache::PageCache() : ownShare_(std::make_unique<ServerShare>()), share_(*ownShare_) {
    share_.setCount(ServerShare::Pages,
                    [this](const QByteArray& server) { return underWayAt(server); });
}

PageCache::PageCache(ServerShare& share) : share_(share) {
    share_.setCount(ServerShare::Pages,
                    [this](const QByteArray& server) { return underWayAt(server); });
}

PageCache::~PageCache() = default;

const std::vector<TagSpan>& FetchedPage::tags() const {
    if (!tags_)
        tags_ = PageTagSpans(text, [] { yieldPort().yieldStep(); });
    return *tags_;
}

void FetchedPage::copyTag(const TagSpan& span, QString& tag) const {
    // A tag still shared (a candidate taken whole) gets a new string here, not overwritten.
    tag.resize(span.length);
    std::copy_n(text.constData() + span.start, span.length, tag.data());
}

const QString& FetchedPage::baseElement() const {
    if (!baseElement_)
        baseElement_ = PageBaseElement(text);
    return *baseElement_;
}

std::shared_ptr<const FetchedPage> PageCache::fetch(const QString& address) {
    if (const auto known = pages_.constFind(address); known != pages_.constEnd())
        return *known;
    auto page = std::make_shared<FetchedPage>();
    std::unique_ptr<PageFetch> fetch;
    QByteArray server;
    if (const auto asked = ahead_.find(address); asked != ahead_.end()) {
        fetch = std::move(asked->second.fetch);
        server = std::move(asked->second.server);
        ahead_.erase(asked);
    } else {
        server = ServerOf(address);
        waitForRoom(server);
        fetch = std::make_unique<PageFetch>(address, RunCancelled, foundOn_.value(address));
    }
    waitedFor_.insert(address, server);
    bool asked = false;
    while (!fetch->arrived() && !RunCancelled()) {
        // The send of what was asked ahead may have brought answers that make room for more:
        // no wait before looking again.
        sharedHttpSession().drive(asked ? 0 : kWaitStepMs);
        const unsigned long asksBefore = asks_;
        if (whileWaiting_)
            whileWaiting_();
        asked = asks_ != asksBefore;
        yieldBetweenSteps();
    }
    page->result = fetch->finish(page->text, page->finalUrl);
    page->failure = fetch->failure();
    fetch.reset();
    waitedFor_.remove(address);
    pages_.insert(address, page);
    if (!page->finalUrl.isEmpty() && !pages_.contains(page->finalUrl))
        pages_.insert(page->finalUrl, page);
    return page;
}

const QByteArray& PageCache::serverOf(const QString& address) const {
    if (lastServer_.isNull() || address != lastAddress_) {
        lastAddress_ = address;
        lastServer_ = ServerOf(address);
    }
    return lastServer_;
}

void PageCache::waitForRoom(const QByteArray& server) {
    // The page wanted now goes before any asked ahead; the other party takes its turns.
    waitingForRoom_ = true;
    while (!share_.mayTake(server, ServerShare::Pages) && !RunCancelled()) {
        sharedHttpSession().drive(kWaitStepMs);
        if (whileWaiting_)
            whileWaiting_();
        yieldBetweenSteps();
    }
    waitingForRoom_ = false;
    share_.took(server, ServerShare::Pages);
}

int PageCache::underWayAt(const QByteArray& server) const {
    int underWay = 0;
    for (const auto& [asked, ahead] : ahead_) {
        if (ahead.server == server && !ahead.fetch->arrived())
            ++underWay;
    }
    // The page the crawl waits for counts too: the server is asked for no more than its share.
    for (const QByteArray& waited : std::as_const(waitedFor_)) {
        if (waited == server)
            ++underWay;
    }
    return underWay;
}

bool PageCache::serverHasRoom(const QString& address) {
    if (ParallelTransfersPerHost() <= 1 || waitingForRoom_)
        return false;
    return share_.mayTake(serverOf(address), ServerShare::Pages);
}

bool PageCache::holdsRoom(bool soonest) const {
    const size_t most =
        std::max(kFewestHeldPages, kHeldPagesPerShare * size_t(ParallelTransfersPerHost()));
    if (ahead_.size() >= (soonest ? most : most / 2))
        return false;
    qsizetype held = 0;
    for (const auto& [asked, ahead] : ahead_)
        held += ahead.fetch->heldBytes();
    return held < kHeldBytes;
}

bool PageCache::isKnownOrAsked(const QString& address) const {
    return pages_.contains(address) || ahead_.count(address) != 0 || waitedFor_.contains(address);
}

void PageCache::readArrived() {
    for (auto& [address, ahead] : ahead_)
        ahead.fetch->readAhead();
}

void PageCache::dropAhead(const QString& address) {
    ahead_.erase(address);
}

void PageCache::fetchAhead(const QString& address) {
    if (isKnownOrAsked(address) || !serverHasRoom(address) || !holdsRoom())
        return;
    ahead_.emplace(
        address, Ahead{std::make_unique<PageFetch>(address, RunCancelled, foundOn_.value(address)),
                       serverOf(address)});
    share_.took(serverOf(address), ServerShare::Pages);
    ++asks_;
    // Sent now, not at the next wait for a page: the pages before it may all be in already, and
    // the server would then sit idle while the crawl reads them.
    sharedHttpSession().drive(0);
    // What that brought is read meanwhile.
    readArrived();
}

void PageCache::forget(const QString& address) {
    const auto known = pages_.constFind(address);
    if (known == pages_.constEnd() || kept_.contains(address))
        return;
    const std::shared_ptr<const FetchedPage> page = *known;
    // A failure or an error status holds no text, and asking again in the same generation would
    // only fail again.
    if (page->result != 0)
        return;
    pages_.erase(known);
    const QString& finalUrl = page->finalUrl;
    if (!finalUrl.isEmpty() && !kept_.contains(finalUrl) && pages_.value(finalUrl) == page)
        pages_.remove(finalUrl);
}

} // namespace quarrix
