#pragma once
// The pages of one file-list generation. A crawled page is read twice, once for its child links
// and once for its files; both readings share one fetch, so each address is fetched only once.
// Pages likely to be wanted soon can be asked for ahead, within the server's share, so that
// servers answer while the crawl works on the pages before. A page asked ahead only counts once
// the crawl fetches it: until then it is a request under way or an answer held, nothing else.
#include "crawl/link_extraction.h"
#include "crawl/server_share.h"
#include "net/http_request.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quarrix {

class PageFetch;

struct FetchedPage {
    int result = -1;                         // as FetchPage gives it: negative is failure
    HttpFailure failure = HttpFailure::None; // why a negative result got nothing
    QString text;
    QString finalUrl;

    // The page cut into tags, cut once for both readings.
    const std::vector<TagSpan>& tags() const;
    QString tag(const TagSpan& span) const { return text.mid(span.start, span.length); }
    // The same into a string kept for the next tag: most tags need no allocation of their own.
    void copyTag(const TagSpan& span, QString& tag) const;
    // The href of its base element, searched once for both readings.
    const QString& baseElement() const;

private:
    mutable std::optional<std::vector<TagSpan>> tags_;
    mutable std::optional<QString> baseElement_;
};

class PageCache {
public:
    PageCache();
    // Pages count against `share` beside what else shares it (the crawl's header queries).
    explicit PageCache(ServerShare& share);
    ~PageCache();
    PageCache(const PageCache&) = delete;
    PageCache& operator=(const PageCache&) = delete;

    // The page at an address, fetched on first use, once its server has room. A page is also
    // known by its final address, so a link to where a redirect led is not fetched again.
    std::shared_ptr<const FetchedPage> fetch(const QString& address);

    // Whether the page's server has room for one more request asked ahead, within its share of
    // transfers. Never with one transfer at a time, nor while the page fetch() waits for has no
    // room.
    bool serverHasRoom(const QString& address);
    // Whether one more answer may be held for later, within a count and a size; for pages not
    // `soonest` wanted, within half of them.
    bool holdsRoom(bool soonest = true) const;
    // Asks for a page that will be fetched soon, unless it is known or asked for already, or
    // there is no room.
    void fetchAhead(const QString& address);
    // Known, under way or asked for ahead: asking ahead would gain nothing.
    bool isKnownOrAsked(const QString& address) const;
    // A page asked ahead that turned out not to be wanted now: its request and answer go.
    void dropAhead(const QString& address);
    qsizetype aheadCount() const { return qsizetype(ahead_.size()); }
    // Pages asked ahead that have come are read on another thread meanwhile.
    void readArrived();
    // Runs while fetch() waits for the network, so that more can be asked for meanwhile.
    void setWhileWaiting(std::function<void()> whileWaiting) {
        whileWaiting_ = std::move(whileWaiting);
    }

    // The page whose link leads to `address`: its fetch names it as Referer. The first one holds.
    void noteFoundOn(const QString& address, const QString& page) {
        if (!foundOn_.contains(address))
            foundOn_.insert(address, page);
    }

    // Pages read again and again (the root) stay until the generation ends.
    void keep(const QString& address) { kept_.insert(address); }
    // A page that will not be read again; its text is dropped so a large crawl does not hold
    // every page it has seen. A page that could not be fetched stays known as such.
    void forget(const QString& address);

    qsizetype size() const { return pages_.size(); }

private:
    // The read-ahead asks about one address again and again while its server is busy.
    const QByteArray& serverOf(const QString& address) const;
    int underWayAt(const QByteArray& server) const;
    // Lets the network and what runs while waiting go on until the server has room for a page.
    void waitForRoom(const QByteArray& server);

    std::unique_ptr<ServerShare> ownShare_;
    ServerShare& share_;
    bool waitingForRoom_ = false;

    QHash<QString, std::shared_ptr<const FetchedPage>> pages_;
    QSet<QString> kept_;
    struct Ahead {
        std::unique_ptr<PageFetch> fetch;
        QByteArray server;
    };
    std::unordered_map<QString, Ahead> ahead_;
    QHash<QString, QByteArray> waitedFor_; // being fetched now, with their servers
    unsigned long asks_ = 0;               // requests asked ahead so far
    QHash<QString, QString> foundOn_;
    std::function<void()> whileWaiting_;
    mutable QString lastAddress_;
    mutable QByteArray lastServer_;
};

} // namespace quarrix
