#include "crawl/page_cache.h"

#include "core/run_state.h"
#include "core/yield_port.h"

#include "net/http_session.h"
#include "net/page_fetch.h"

namespace quarrix {
namespace {

// Pages on their way at once: enough to keep a server busy, as few as a browser would open.
constexpr size_t kPagesAhead = 4;

} // namespace

PageCache::PageCache() = default;
PageCache::~PageCache() = default;

const std::vector<TagSpan>& FetchedPage::tags() const {
    if (!tags_)
        tags_ = PageTagSpans(text, [] { yieldPort().yieldStep(); });
    return *tags_;
}

std::shared_ptr<const FetchedPage> PageCache::fetch(const QString& address) {
    if (const auto known = pages_.constFind(address); known != pages_.constEnd())
        return *known;
    auto page = std::make_shared<FetchedPage>();
    if (const auto asked = ahead_.find(address); asked != ahead_.end()) {
        const std::unique_ptr<PageFetch> fetch = std::move(asked->second);
        ahead_.erase(asked);
        page->result = fetch->finish(page->text, page->finalUrl);
        page->failure = fetch->failure();
    } else {
        PageFetch fetch(address, RunCancelled, foundOn_.value(address));
        page->result = fetch.finish(page->text, page->finalUrl);
        page->failure = fetch.failure();
    }
    pages_.insert(address, page);
    if (!page->finalUrl.isEmpty() && !pages_.contains(page->finalUrl))
        pages_.insert(page->finalUrl, page);
    return page;
}

bool PageCache::canFetchAhead() const {
    return ahead_.size() < kPagesAhead;
}

void PageCache::fetchAhead(const QString& address) {
    if (!canFetchAhead() || pages_.contains(address) || ahead_.count(address) != 0)
        return;
    ahead_.emplace(address,
                   std::make_unique<PageFetch>(address, RunCancelled, foundOn_.value(address)));
    // Sent now, not at the next wait for a page: the pages before it may all be in already, and
    // the server would then sit idle while the crawl reads them.
    sharedHttpSession().drive(0);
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
