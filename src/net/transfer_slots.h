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
    // Only hosts with a request under way are kept, so the list stays as short as the total and is
    // searched faster than a table is hashed: every waiting job asks at every step.
    using Counts = std::vector<std::pair<QString, int>>;
    template <typename List> static auto find(List& counts, const QString& host) {
        return std::find_if(counts.begin(), counts.end(),
                            [&host](const auto& entry) { return entry.first == host; });
    }

public:
    // False when the total or the host's share is taken.
    bool canTake(const QString& host) const {
        if (total_ >= ParallelTransfers())
            return false;
        const auto it = find(perHost_, host);
        return (it == perHost_.end() ? 0 : it->second) < ParallelTransfersPerHost();
    }
    // Takes a slot when canTake allows it.
    bool take(const QString& host) {
        if (!canTake(host))
            return false;
        if (const auto it = find(perHost_, host); it != perHost_.end())
            ++it->second;
        else
            perHost_.emplace_back(host, 1);
        ++total_;
        ++takes_;
        return true;
    }
    // Slots taken so far: a change tells that requests were added, which the caller then sends.
    unsigned long takes() const { return takes_; }
    void release(const QString& host) {
        const auto it = find(perHost_, host);
        if (it == perHost_.end())
            return;
        if (--it->second == 0) {
            *it = std::move(perHost_.back());
            perHost_.pop_back();
        }
        --total_;
    }

private:
    Counts perHost_;
    int total_ = 0;
    unsigned long takes_ = 0;
};

} // namespace quarrix
