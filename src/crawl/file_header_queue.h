#pragma once
// The header queries of a page's file links: several under way at once, within the limits of the
// process, and answered in the order they were asked. An address asked again while its first
// query waits shares that query.
#include "net/header_request.h"
#include "net/transfer_slots.h"

#include <QString>
#include <deque>
#include <memory>

namespace quarrix {

// What the crawl's date and size columns take from a file's server.
struct FileHeaders {
    QString lastModified;
    QString contentLength;
};

class FileHeaderQueue {
public:
    // The time-out of each query (0 means 15 seconds).
    explicit FileHeaderQueue(int timeoutSeconds) : timeoutSeconds_(timeoutSeconds) {}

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
        QString host;
        std::optional<HeaderRequest> request;
        bool holdsSlot = false;
    };

    int timeoutSeconds_;
    std::deque<std::shared_ptr<Query>> queries_;
    TransferSlots slots_;
    bool started_ = false; // the last look started queries
};

} // namespace quarrix
