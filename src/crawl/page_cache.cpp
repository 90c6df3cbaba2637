#include "crawl/page_cache.h"

#include "crawl/link_extraction.h"
#include "net/page_fetch.h"

namespace quarrix {

const QStringList& FetchedPage::tags() const {
    if (!tags_)
        tags_ = PageTags(text);
    return *tags_;
}

std::shared_ptr<const FetchedPage> PageCache::fetch(const QString& address) {
    if (const auto known = pages_.constFind(address); known != pages_.constEnd())
        return *known;
    auto page = std::make_shared<FetchedPage>();
    page->result = FetchPage(address, page->text, page->finalUrl);
    pages_.insert(address, page);
    if (!page->finalUrl.isEmpty() && !pages_.contains(page->finalUrl))
        pages_.insert(page->finalUrl, page);
    return page;
}

void PageCache::forget(const QString& address) {
    const auto known = pages_.constFind(address);
    if (known == pages_.constEnd() || kept_.contains(address))
        return;
    const std::shared_ptr<const FetchedPage> page = *known;
    pages_.erase(known);
    const QString& finalUrl = page->finalUrl;
    if (!finalUrl.isEmpty() && !kept_.contains(finalUrl) && pages_.value(finalUrl) == page)
        pages_.remove(finalUrl);
}

} // namespace quarrix
