#pragma once
// The network requests a site download has under way, in all and per host, against the limits of
// the process.
#include "core/transfer_parallelism.h"

#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

namespace quarrix {

class TransferSlots {
public:
    // False when the total or the host's share is taken.
    bool canTake(const QString& host) const {
        if (total_ >= ParallelTransfers())
            return false;
        const auto it = find(host);
        return (it == perHost_.end() ? 0 : it->second) < ParallelTransfersPerHost();
    }
    bool take(const QString& host) {
        if (!canTake(host))
            return false;
        const auto it = find(host);
        if (it == perHost_.end())
            perHost_.emplace_back(host, 1);
        else
            ++it->second;
        ++total_;
        return true;
    }
    void release(const QString& host) {
        const auto it = find(host);
        if (it == perHost_.end())
            return;
        if (--it->second == 0) {
            *it = std::move(perHost_.back());
            perHost_.pop_back();
        }
        --total_;
    }

private:
    // Only hosts with a request under way are kept, so the list stays as short as the total and is
    // searched faster than a table is hashed: every waiting job asks at every step.
    using Counts = std::vector<std::pair<QString, int>>;
    Counts::const_iterator find(const QString& host) const {
        return std::find_if(perHost_.begin(), perHost_.end(),
                            [&host](const auto& entry) { return entry.first == host; });
    }
    Counts::iterator find(const QString& host) {
        return std::find_if(perHost_.begin(), perHost_.end(),
                            [&host](const auto& entry) { return entry.first == host; });
    }

    Counts perHost_;
    int total_ = 0;
};

} // namespace quarrix
