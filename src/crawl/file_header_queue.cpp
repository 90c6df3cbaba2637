#include "crawl/file_header_queue.h"

#include "core/run_state.h"
#include "net/header_query.h"
#include "net/http_session.h"

#include <QUrl>

#include <utility>

namespace quarrix {
namespace {

constexpr int kStepWaitMs = 10;

} // namespace

void FileHeaderQueue::push(const QString& address, const QString& foundOn) {
    for (const std::shared_ptr<Query>& query : queries_) {
        if (query->address == address) {
            queries_.push_back(query);
            return;
        }
    }
    auto query = std::make_shared<Query>();
    query->address = address;
    query->foundOn = foundOn;
    const QUrl url(address);
    query->host = url.host() + u':' + QString::number(url.port(-1));
    queries_.push_back(std::move(query));
}

bool FileHeaderQueue::frontReady() {
    for (const std::shared_ptr<Query>& query : queries_) {
        if (query->holdsSlot && query->request->done()) {
            slots_.release(query->host);
            query->holdsSlot = false;
        }
    }
    const unsigned long takesBefore = slots_.takes();
    for (const std::shared_ptr<Query>& query : queries_) {
        if (!query->request && slots_.take(query->host)) {
            query->request.emplace(query->address, timeoutSeconds_, query->foundOn, RunCancelled);
            query->holdsSlot = true;
        }
    }
    // Sent now: the crawl may read on through the page before it next waits for the network.
    started_ = slots_.takes() != takesBefore;
    if (started_)
        sharedHttpSession().drive(0);
    return !queries_.empty() && queries_.front()->request && queries_.front()->request->done();
}

FileHeaders FileHeaderQueue::takeFront() {
    const std::shared_ptr<Query> query = queries_.front();
    queries_.pop_front();
    if (query->holdsSlot) {
        slots_.release(query->host);
        query->holdsSlot = false;
    }
    HeaderRequest& request = *query->request;
    return FileHeaders{request.value(HeaderLastModified), request.value(HeaderContentLength)};
}

void FileHeaderQueue::step() {
    // The send may have ended queries whose slots the next look gives on: no wait before it.
    sharedHttpSession().drive(std::exchange(started_, false) ? 0 : kStepWaitMs);
}

} // namespace quarrix
