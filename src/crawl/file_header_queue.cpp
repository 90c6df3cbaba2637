#include "crawl/file_header_queue.h"

#include "core/run_state.h"
#include "core/transfer_parallelism.h"
#include "net/header_query.h"
#include "net/http_session.h"
#include "net/request_address.h"

#include <algorithm>
#include <utility>

namespace quarrix {
namespace {

constexpr int kStepWaitMs = 10;

} // namespace

FileHeaderQueue::FileHeaderQueue(int timeoutSeconds, ServerShare& share)
    : timeoutSeconds_(timeoutSeconds), share_(share) {
    share_.setCount(ServerShare::Headers,
                    [this](const QByteArray& server) { return underWayAt(server); });
}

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
    query->server = ServerOf(address);
    queries_.push_back(std::move(query));
}

int FileHeaderQueue::underWayAt(const QByteArray& server) const {
    return int(std::count_if(underWay_.begin(), underWay_.end(),
                             [&server](const auto& query) { return query->server == server; }));
}

void FileHeaderQueue::release(const std::shared_ptr<Query>& query) {
    const auto it = std::find(underWay_.begin(), underWay_.end(), query);
    if (it == underWay_.end())
        return;
    *it = std::move(underWay_.back());
    underWay_.pop_back();
}

void FileHeaderQueue::releaseDone() {
    std::erase_if(underWay_,
                  [](const std::shared_ptr<Query>& query) { return query->request->done(); });
}

bool FileHeaderQueue::frontReady() {
    releaseDone();
    share_.stopWaiting(ServerShare::Headers);
    bool started = false;
    std::vector<QByteArray> refused; // asked once per look, not once per query
    for (const std::shared_ptr<Query>& query : queries_) {
        if (int(underWay_.size()) >= ParallelTransfers())
            break;
        if (query->request ||
            std::find(refused.begin(), refused.end(), query->server) != refused.end())
            continue;
        if (!share_.mayTake(query->server, ServerShare::Headers)) {
            refused.push_back(query->server);
            continue;
        }
        query->request.emplace(query->address, timeoutSeconds_, query->foundOn, RunCancelled);
        share_.took(query->server, ServerShare::Headers);
        underWay_.push_back(query);
        started = true;
    }
    // Sent now: the crawl may read on through the page before it next waits for the network.
    started_ = started;
    if (started_)
        sharedHttpSession().drive(0);
    return !queries_.empty() && queries_.front()->request && queries_.front()->request->done();
}

FileHeaders FileHeaderQueue::takeFront() {
    const std::shared_ptr<Query> query = queries_.front();
    queries_.pop_front();
    release(query);
    HeaderRequest& request = *query->request;
    return FileHeaders{request.value(HeaderLastModified), request.value(HeaderContentLength)};
}

void FileHeaderQueue::step() {
    // The send may have ended queries whose slots the next look gives on: no wait before it.
    sharedHttpSession().drive(std::exchange(started_, false) ? 0 : kStepWaitMs);
}

} // namespace quarrix
