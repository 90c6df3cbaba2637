#pragma once
// The requests a crawl has under way at each server, its pages and its header queries together:
// one server is never asked for more than its share at once. When both kinds wait for one server,
// they take its free places in turns, so neither starves the other.
#include <QByteArray>

#include <functional>
#include <vector>

namespace quarrix {

class ServerShare {
public:
    enum Party { Pages, Headers };
    // How many requests of a party are under way at a server now.
    using Count = std::function<int(const QByteArray& server)>;

    void setCount(Party party, Count count) { counts_[party] = std::move(count); }

    // Whether `party` may send one more request to `server` now. A refusal marks the party as
    // waiting there, and the other party then leaves it the next free place.
    bool mayTake(const QByteArray& server, Party party);
    // The party sent the request mayTake allowed.
    void took(const QByteArray& server, Party party);
    // The party waits for no server now.
    void stopWaiting(Party party);

private:
    struct Turn {
        QByteArray server;
        Party last = Pages;
        bool waiting[2] = {false, false};
    };
    Turn& turnAt(const QByteArray& server);

    Count counts_[2];
    std::vector<Turn> turns_; // a crawl asks few servers
};

} // namespace quarrix
