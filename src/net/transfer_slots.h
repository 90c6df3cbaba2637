#pragma once
// The network requests a site download has under way, in all and per host, against the limits of
// the process.
#include "core/transfer_parallelism.h"

#include <QHash>
#include <QString>

namespace quarrix {

class TransferSlots {
public:
    // False when the total or the host's share is taken.
    bool canTake(const QString& host) const {
        return total_ < ParallelTransfers() && perHost_.value(host) < ParallelTransfersPerHost();
    }
    bool take(const QString& host) {
        if (!canTake(host))
            return false;
        ++perHost_[host];
        ++total_;
        return true;
    }
    void release(const QString& host) {
        --perHost_[host];
        --total_;
    }

private:
    QHash<QString, int> perHost_;
    int total_ = 0;
};

} // namespace quarrix
