/*
 * Counts how many transfers TransferSlots grants under different totals, and checks that a
 * released slot can be taken again. The total is a setting outside the slots objects, so sharesAt
 * puts the default back before it returns.
 */
#include "net/transfer_slots.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

// How many transfers one host, and two hosts together, get before the slots say no.
struct Shares {
    int oneHost = 0;
    int twoHosts = 0;
};

Shares sharesAt(int total) {
    SetParallelTransfers(total);
    Shares shares;
    TransferSlots one;
    // The bound of 1000 ends the loop even if take never refuses.
    while (shares.oneHost < 1000 && one.take(QStringLiteral("a:80")))
        ++shares.oneHost;
    TransferSlots two;
    for (const char* host : {"a:80", "b:80"}) {
        while (shares.twoHosts < 1000 && two.take(QString::fromLatin1(host)))
            ++shares.twoHosts;
    }
    SetParallelTransfers(kDefaultParallelTransfers);
    return shares;
}

TEST(TransferSlotsTest, OneHostGetsFourOrHalfALargerTotal) {
    // One host may have the larger of 4 and half the total, but no more than the total. With 9,
    // each of two hosts stops at 4, giving 8; with 3, the first host takes all three.
    const struct {
        int total;
        int oneHost;
        int twoHosts;
    } cases[] = {
        {1, 1, 1}, {3, 3, 3}, {8, 4, 8}, {9, 4, 8}, {10, 5, 10}, {32, 16, 32}, {64, 32, 64},
    };
    for (const auto& c : cases) {
        const Shares shares = sharesAt(c.total);
        EXPECT_EQ(shares.oneHost, c.oneHost) << "total " << c.total;
        EXPECT_EQ(shares.twoHosts, c.twoHosts) << "total " << c.total;
    }
}

TEST(TransferSlotsTest, AReleasedSlotCanBeTakenAgain) {
    TransferSlots slots;
    for (int i = 0; i < kParallelTransfersPerHost; ++i)
        ASSERT_TRUE(slots.take(QStringLiteral("a:80")));
    EXPECT_FALSE(slots.take(QStringLiteral("a:80")));
    slots.release(QStringLiteral("a:80"));
    EXPECT_TRUE(slots.take(QStringLiteral("a:80")));
}

} // namespace
} // namespace quarrix
