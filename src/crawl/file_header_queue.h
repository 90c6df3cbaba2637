#pragma once
// The header queries of a page's file links: several under way at once, within the limits of the
// process and each server's share, and answered in the order they were asked. An address asked
// again while its first query waits shares that query.
#include "crawl/server_share.h"
#include "net/header_request.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <memory>
#include <vector>

namespace quarrix {

// What the crawl's date and size columns take from a file's server.
struct FileHeaders {
    QString lastModified;
    QString contentLength;
};

class FileHeaderQueue {
public:
    // The time-out of each query (0 means 15 seconds).
    // `share` is also what the crawl's pages count against.
    FileHeaderQueue(int timeoutSeconds, ServerShare& share);

    // `foundOn`: the page the link is on.
    void push(const QString& address, const QString& foundOn = {});
    qsizetype size() const { return qsizetype(queries_.size()); }
    bool isEmpty() const { return queries_.empty(); }

    // Starts what the limits allow; true when the first query asked has its answer.
    bool frontReady();
    FileHeaders takeFront();
    // Lets the queries progress, waiting a little for the network.
    void step();

private:
    struct Query {
        QString address;
        QString foundOn;
        QByteArray server;
        std::optional<HeaderRequest> request;
    };
    // Queries whose answers have come give their places on.
    void releaseDone();
    void release(const std::shared_ptr<Query>& query);
    int underWayAt(const QByteArray& server) const;

    int timeoutSeconds_;
    ServerShare& share_;
    std::deque<std::shared_ptr<Query>> queries_;
    std::vector<std::shared_ptr<Query>> underWay_; // once each, however often asked
    bool started_ = false;                         // the last look started queries
};

} // namespace quarrix
