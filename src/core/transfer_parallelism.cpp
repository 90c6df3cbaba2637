/*
 * Keeps one process-wide transfer total and derives the per-host share from it on each call.
 */
#include "core/transfer_parallelism.h"

#include <algorithm>

namespace quarrix {
namespace {

int& total() {
    static int value = kDefaultParallelTransfers;
    return value;
}

} // namespace

int ParallelTransfers() {
    return total();
}

void SetParallelTransfers(int value) {
    total() = std::max(1, value);
}

// A total of 8 gives 4 and 20 gives 10; 2 gives 2, since the outer min caps the share.
int ParallelTransfersPerHost() {
    return std::min(total(), std::max(kParallelTransfersPerHost, total() / 2));
}

} // namespace quarrix
