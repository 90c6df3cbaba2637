/*
 * Decides which party may send the next request to a server, from live counts and a per-server
 * record of who sent last and who was refused.
 */
#include "crawl/server_share.h"

#include "core/transfer_parallelism.h"

#include <algorithm>

namespace quarrix {

// The reference holds only until the next call, which may grow the vector.
ServerShare::Turn& ServerShare::turnAt(const QByteArray& server) {
    const auto it = std::find_if(turns_.begin(), turns_.end(),
                                 [&server](const Turn& turn) { return turn.server == server; });
    if (it != turns_.end())
        return *it;
    turns_.push_back(Turn{server});
    return turns_.back();
}

bool ServerShare::mayTake(const QByteArray& server, Party party) {
    int underWay = 0;
    for (const Count& count : counts_) {
        if (count)
            underWay += count(server);
    }
    Turn& turn = turnAt(server);
    const Party other = party == Pages ? Headers : Pages;
    // With a limit of 2, one request under way and Headers waiting, Pages is refused if it sent
    // last.
    if (underWay >= ParallelTransfersPerHost() || (turn.waiting[other] && turn.last == party)) {
        turn.waiting[party] = true;
        return false;
    }
    return true;
}

void ServerShare::took(const QByteArray& server, Party party) {
    Turn& turn = turnAt(server);
    turn.last = party;
    turn.waiting[party] = false;
}

// A mark left standing would keep the other party from sending twice running.
void ServerShare::stopWaiting(Party party) {
    for (Turn& turn : turns_)
        turn.waiting[party] = false;
}

} // namespace quarrix
